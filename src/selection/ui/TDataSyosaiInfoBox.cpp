#include "TDataSyosaiInfoBox.h"

#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "AppInfo.h"
#include "CompanyFiles.h"
#include "ConnectionSettings.h"
#include "DataGridLine.h"
#include "DataModule.h"
#include "MessageBox.h"
#include "TDataInfomation.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

QLabel* Value(const std::string& text, const char* name) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TDataSyosaiInfoBox::TDataSyosaiInfoBox(QWidget* parent, TSessionContext& ctx, const TSyosaiLine& line)
    : QDialog(parent), ctx_(ctx) {
    setObjectName("TDataSyosaiInfoBox");
    setWindowTitle("データの詳細情報");
    const TConnectionSettings& cs = ctx_.Connection;
    TDataInfomation reader(ctx_);
    if (HasCompanyDatabase(ctx_, line.WorkingPath))
        reader.ReadIniFile(cs.ServerName, line.WorkingPath, info_);
    else
        info_.Status = dsNoInfo;
    const TDM* dm = ctx_.HasDM() ? &ctx_.DM() : nullptr;
    rules_ = SyosaiRules(SyosaiFactsOf(ctx_, info_, line.SharedNotTaken));
    const TSyosaiTexts texts = SyosaiTexts(info_);

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;

    auto* manage = new QGroupBox("管理情報");
    auto* manageForm = new QFormLayout(manage);
    const std::string title = AppInfo().Zaimu.AppTitle.empty() ? "テッサー財務" : AppInfo().Zaimu.AppTitle;
    manageForm->addRow("データフォルダ:", Value(ReplaceFolder(line.WorkingPath, WorkFolders().DataDir,
                                                              "[" + title + "のデータ]"),
                                                "Folder"));
    manageForm->addRow("データの状態:", Value(DataStatusName(info_.Status), "State"));
    clear_ = new QCheckBox("データの状態をクリアする");
    clear_->setObjectName("ClearState");
    clear_->setStyleSheet("color: red;");
    clear_->setVisible(rules_.ClearOffered);
    manageForm->addRow("", clear_);
    lock_ = new QCheckBox("禁止する");
    lock_->setObjectName("UpdateLock");
    lock_->setChecked(line.UpdateLock == 1);
    lock_->setEnabled(!rules_.NameReadOnly);
    manageForm->addRow("データの更新:", lock_);
    if (dm && dm->StandAloneSwitch == 1) {
        auto* note = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
        auto* text = new QLabel("現在、オペレータ毎のデータ選択は制限されていません。");
        text->setObjectName("NoRestriction");
        text->setStyleSheet("color: blue; font-weight: bold;");
        text->setWordWrap(true);
        note->addWidget(icon);
        note->addWidget(text, 1);
        manageForm->addRow(note);
    }
    boxes->addWidget(manage, 1);

    auto* basic = new QGroupBox("基本情報");
    auto* basicForm = new QFormLayout(basic);
    basicForm->addRow("コード:", Value(texts.Code, "Code"));
    basicForm->addRow("データ区分:", Value(texts.DataKind, "DataKind"));
    basicForm->addRow("会社名:", Value(texts.Shougou, "Shougou"));
    basicForm->addRow("フリガナ:", Value(texts.Kana, "Kana"));
    name_ = new QLineEdit;
    name_->setObjectName("ListName");
    name_->setMaxLength(40);
    name_->setText(QString::fromStdString(line.ListName.empty() ? info_.Shougou : line.ListName));
    name_->setReadOnly(rules_.NameReadOnly);
    basicForm->addRow("データリスト名:", name_);
    basicForm->addRow("会計年度:", Value(texts.Nendo, "Nendo"));
    basicForm->addRow("会計期間:", Value(texts.Period, "Period"));
    basicForm->addRow("担当者コード:", Value(texts.Tanto, "Tanto"));
    basicForm->addRow("部門管理:", Value(texts.Bumon, "Bumon"));
    basicForm->addRow("本支店管理:", Value(texts.Siten, "Siten"));
    basicForm->addRow("仕訳件数:", Value(texts.Siwake, "Siwake"));
    boxes->addWidget(basic, 1);
    layout->addLayout(boxes, 1);

    auto* keys = new QHBoxLayout;
    for (int f = 1; f <= 7; ++f) {
        // Only F7 could do something here (rebuilding the database), and that is not offered.
        auto* key = new QPushButton(QString("F%1:").arg(f));
        key->setEnabled(false);
        key->setAutoDefault(false);
        keys->addWidget(key);
    }
    keys->addStretch();
    ok_ = new QPushButton("OK");
    ok_->setObjectName("OK");
    ok_->setVisible(rules_.OkShown);
    cancel_ = new QPushButton("キャンセル");
    cancel_->setObjectName("Cancel");
    keys->addWidget(ok_);
    keys->addWidget(cancel_);
    layout->addLayout(keys);
    connect(ok_, &QPushButton::clicked, this, &TDataSyosaiInfoBox::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(932, 457);
}

void TDataSyosaiInfoBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (rules_.NameReadOnly) {
        cancel_->setFocus();
    } else {
        name_->setFocus();
        name_->selectAll();
    }
}

void TDataSyosaiInfoBox::keyPressEvent(QKeyEvent* event) {
    // Enter in the name field must not close the box behind the operator's back.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && name_->hasFocus()) {
        (ok_->isVisible() ? ok_ : cancel_)->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDataSyosaiInfoBox::Confirm() {
    if (name_->text().trimmed().isEmpty()) {
        if (ctx_.Show(MsgKind::Confirmation, "データリスト名が入力されていません。会社名を設定しますか？",
                      {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes)
            name_->setText(QString::fromStdString(info_.Shougou));
        return;
    }
    accept();
}

std::string TDataSyosaiInfoBox::Name() const { return name_->text().toStdString(); }
bool TDataSyosaiInfoBox::ClearState() const { return rules_.ClearOffered && clear_->isChecked(); }
int32_t TDataSyosaiInfoBox::UpdateLock() const { return lock_->isChecked() ? 1 : 0; }

}  // namespace rendo
