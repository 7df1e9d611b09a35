/*
 * Drives a QStackedWidget page by page from a next and a back button wired to its own steps. It
 * refreshes the header and info labels from caption lists indexed by page position, and it
 * switches the next button to the finish caption on the last page. A forward click first asks
 * OnNextClicking, which can veto it. On the last page a forward click moves nothing and reports
 * finalState true to OnNextClick.
 */
#include "TxWizard.h"

namespace rendo {

TxWizard::TxWizard(QWidget* parent) : QStackedWidget(parent) {}

void TxWizard::SetNextButton(QPushButton* button) {
    // Cuts only the old button's links to this wizard, so a replaced button no longer steps it.
    if (next_) disconnect(next_, nullptr, this, nullptr);
    next_ = button;
    if (!next_) return;
    connect(next_, &QPushButton::clicked, this, &TxWizard::StepForward);
    // Decided by the page count at this moment: with one page, the first click is already the
    // finish.
    next_->setText(count() == 1 ? NextButtonFinCap : NextButtonCap);
}

void TxWizard::SetBackButton(QPushButton* button) {
    if (back_) disconnect(back_, nullptr, this, nullptr);
    back_ = button;
    if (!back_) return;
    connect(back_, &QPushButton::clicked, this, &TxWizard::StepBack);
    back_->hide();
    back_->setText(BackButtonCap);
}

QWidget* TxWizard::Page(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name) return widget(i);
    return nullptr;
}

void TxWizard::RemovePage(const QString& name) {
    if (QWidget* page = Page(name)) {
        removeWidget(page);
        // Kept hidden until the wizard goes: the window may still hold its controls.
        page->setParent(this);
        page->hide();
    }
}

void TxWizard::ShowCaptions() {
    const int i = currentIndex();
    // Captions follow page positions, so after RemovePage the lists shift with the pages; a
    // shorter list leaves the label as it was.
    if (LblHeader && i < HeaderCaption.size()) LblHeader->setText(HeaderCaption[i]);
    if (LblInfo && i < InfoCaption.size()) LblInfo->setText(InfoCaption[i]);
}

void TxWizard::StepForward() {
    const int pages = count();
    const int at = currentIndex();
    bool allow = true;
    if (OnNextClicking) OnNextClicking(this, false, allow);
    if (!allow) return;
    bool finalState = false;
    if (pages <= 1 || at >= pages - 1) {
        finalState = true;
    } else {
        setCurrentIndex(at + 1);
        ShowCaptions();
        if (back_) back_->show();
    }
    if (next_ && currentIndex() == count() - 1) next_->setText(NextButtonFinCap);
    if (OnNextClick) OnNextClick(this, finalState);
}

void TxWizard::StepBack() {
    if (count() <= 1 || currentIndex() == 0) {
        if (back_) back_->hide();
    } else {
        setCurrentIndex(currentIndex() - 1);
        ShowCaptions();
        if (next_) next_->setText(NextButtonCap);
    }
    if (count() > 1 && currentIndex() == 0 && back_) back_->hide();
    if (OnBackClick) OnBackClick(this);
}

}  // namespace rendo
