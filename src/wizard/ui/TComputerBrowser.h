#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace rendo {

//! The computer browser of the server settings: the computers this computer knows, to pick one.
class TComputerBrowser : public QDialog {
    Q_OBJECT
public:
    TComputerBrowser(QWidget* parent, const std::vector<std::string>& names);
    //! The chosen name; empty when none was chosen.
    QString Chosen() const;

private:
    QListWidget* list_;
};

}  // namespace rendo
