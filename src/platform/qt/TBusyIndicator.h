#pragma once
#include <QTimer>
#include <QWidget>

namespace rendo {

//! A ring of dots that turns while the program works: the wizard's stand-in for its animation file.
class TBusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TBusyIndicator(QWidget* parent = nullptr);
    void Start() { timer_.start(); }
    void Stop() { timer_.stop(); }
    bool Running() const { return timer_.isActive(); }
    int Step() const { return step_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    int step_ = 0;
};

}  // namespace rendo
