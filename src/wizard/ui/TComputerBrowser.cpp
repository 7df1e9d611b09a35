#include "TComputerBrowser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendo {

TComputerBrowser::TComputerBrowser(QWidget* parent, const std::vector<std::string>& names) : QDialog(parent) {
    setObjectName("ComputerBrowser");
    setWindowTitle("コンピュータの参照");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(
        "サーバーのコンピュータを選択して下さい。サーバーのコンピュータがリストに無い場合は、"
        "[ｷｬﾝｾﾙ]を押してコンピュータ名を入力して下さい。");
    title->setWordWrap(true);
    layout->addWidget(title);
    list_ = new QListWidget;
    list_->setObjectName("computers");
    for (const auto& name : names) list_->addItem(QString::fromStdString(name));
    if (list_->count() > 0) list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(380, 320);
}

QString TComputerBrowser::Chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
}

}  // namespace rendo
