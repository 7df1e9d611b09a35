/*
 * Shows a modal list of known computer names and gives back the current row's text through Chosen
 * after the dialog is accepted. The first name is preselected, so pressing OK on a non-empty list
 * always yields a name.
 */
#include "TComputerBrowser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "FixedFrame.h"

namespace rendo {

TComputerBrowser::TComputerBrowser(QWidget* parent, const std::vector<std::string>& names) : QDialog(parent) {
    setObjectName("ComputerBrowser");
    setWindowTitle("コンピュータの参照");
    auto* layout = new QVBoxLayout(this);
    // Shown in two lines, broken where the first sentence ends: a label left to wrap on its own
    // breaks Japanese inside a word.
    auto* title = new QLabel(
        "サーバーのコンピュータを選択して下さい。\nサーバーのコンピュータがリストに無い場合は、"
        "[ｷｬﾝｾﾙ]を押してコンピュータ名を入力して下さい。");
    title->setObjectName("Title");
    layout->addWidget(title);
    list_ = new QListWidget;
    list_->setObjectName("computers");
    list_->setAccessibleName("コンピュータ");
    // Screen readers get the same instruction as one line, with the visible title's line break
    // removed.
    list_->setAccessibleDescription(title->text().replace('\n', QString()));
    for (const auto& name : names) list_->addItem(QString::fromStdString(name));
    if (list_->count() > 0) list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts with the clicked item already current, so Chosen returns that item.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    FixBorder(this, {380, 320});
}

QString TComputerBrowser::Chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    // An empty list has no current item, and the result is then an empty string.
    return item ? item->text() : QString();
}

}  // namespace rendo
