#pragma once
#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>

namespace rendo {

//! The wizard's page control: a stack of named pages, one visible, driven by a next and a back
//! button whose clicks it takes over. Before each step forward it asks OnNextClicking, which may
//! refuse; on the last page the step forward is the finish (OnNextClick with final true).
class TxWizard : public QStackedWidget {
    Q_OBJECT
public:
    explicit TxWizard(QWidget* parent = nullptr);

    QString NextButtonCap = QStringLiteral("次へ(&N) >");
    QString NextButtonFinCap = QStringLiteral("完了(&F)");
    QString BackButtonCap = QStringLiteral("< 戻る(&B)");
    QStringList HeaderCaption, InfoCaption;
    QLabel* LblHeader = nullptr;
    QLabel* LblInfo = nullptr;

    std::function<void(QObject* sender)> OnBackClick;
    std::function<void(QObject* sender, bool finalState, bool& allowChange)> OnNextClicking;
    std::function<void(QObject* sender, bool finalState)> OnNextClick;

    void SetNextButton(QPushButton* button);
    void SetBackButton(QPushButton* button);
    QPushButton* NextButton() const { return next_; }
    QPushButton* BackButton() const { return back_; }

    //! The page named `name` (its object name), or nullptr.
    QWidget* Page(const QString& name) const;
    //! Takes the page out of the wizard's steps.
    void RemovePage(const QString& name);
    QString CurrentPageName() const { return currentWidget() ? currentWidget()->objectName() : QString(); }

    void StepForward();
    void StepBack();

private:
    void ShowCaptions();

    QPushButton* next_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace rendo
