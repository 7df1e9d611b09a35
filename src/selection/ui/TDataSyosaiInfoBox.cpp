/*
 * Reads the data set's information and derives `rules_` from it before any widget exists, because
 * those rules decide which controls are shown, enabled or read-only. The value labels are created
 * empty under object names, and `ShowInfo` fills them by name. A reread is therefore just
 * `ReadInfo` followed by `ShowInfo`, which is what happens after a rebuild. F7 or the rebuild
 * button runs the rebuild under a progress dialog and records success in `rebuilt_`. OK goes
 * through `Confirm`, which insists on a name; after acceptance the caller reads `Name`,
 * `ClearState` and `UpdateLock`.
 */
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
#include "DataRebuild.h"
#include "BusyWork.h"
#include "FixedFrame.h"
#include "TxAnimeProgressDialog.h"
#include "MessageBox.h"
#include "TDataInfomation.h"
#include "TextRoutines.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

// The text can be selected with the mouse so the operator can copy a value; the object name is the
// key `ShowInfo` later uses to find the label again.
QLabel* Value(const std::string& text, const char* name) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TDataSyosaiInfoBox::TDataSyosaiInfoBox(QWidget* parent, TSessionContext& ctx, const TSyosaiLine& line)
    : QDialog(parent), ctx_(ctx), line_(line) {
    setObjectName("TDataSyosaiInfoBox");
    setWindowTitle("データの詳細情報");
    ReadInfo();
    // Null when the session has no DM; it is only consulted for the note about unrestricted data
    // selection.
    const TDM* dm = ctx_.HasDM() ? &ctx_.DM() : nullptr;

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;

    auto* manage = new QGroupBox("管理情報");
    auto* manageForm = new QFormLayout(manage);
    // Falls back to a fixed product title when the application info has none; the title goes into
    // the bracketed label passed to `ReplaceFolder` together with the uppercased working path.
    const std::string title = AppInfo().Zaimu.AppTitle.empty() ? "テッサー財務" : AppInfo().Zaimu.AppTitle;
    manageForm->addRow("データフォルダ:", Value(ReplaceFolder(UpperAscii(line.WorkingPath), WorkFolders().DataDir,
                                                              "[" + title + "のデータ]"),
                                                "Folder"));
    manageForm->addRow("データの状態:", Value({}, "State"));
    clear_ = new QCheckBox("データの状態をクリアする");
    clear_->setObjectName("ClearState");
    clear_->setStyleSheet("color: red;");
    // The box always exists but is shown only when the rules offer clearing; `ClearState` checks
    // the same rule, so a hidden box that is somehow checked never counts.
    clear_->setVisible(rules_.ClearOffered);
    manageForm->addRow("", clear_);
    lock_ = new QCheckBox("禁止する");
    lock_->setObjectName("UpdateLock");
    // Checked only when the line's lock is exactly 1; any other value shows as unlocked.
    lock_->setChecked(line.UpdateLock == 1);
    // The lock follows the same read-only rule as the name field.
    lock_->setEnabled(!rules_.NameReadOnly);
    manageForm->addRow("データの更新:", lock_);
    if (dm && dm->StandAloneSwitch == 1) {
        auto* note = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
        auto* text = new QLabel("現在、オペレータ毎のデータ選択は制限されていません。");
        text->setObjectName("NoRestriction");
        text->setStyleSheet("color: blue; font-weight: bold;");
        note->addWidget(icon);
        note->addWidget(text, 1);
        manageForm->addRow(note);
    }
    boxes->addWidget(manage, 1);

    auto* basic = new QGroupBox("基本情報");
    auto* basicForm = new QFormLayout(basic);
    basicForm->addRow("コード:", Value({}, "Code"));
    basicForm->addRow("データ区分:", Value({}, "DataKind"));
    basicForm->addRow("会社名:", Value({}, "Shougou"));
    basicForm->addRow("フリガナ:", Value({}, "Kana"));
    name_ = new QLineEdit;
    name_->setObjectName("ListName");
    name_->setMaxLength(40);
    // A line without a data list name starts with the company name from the information read.
    name_->setText(QString::fromStdString(line.ListName.empty() ? info_.Shougou : line.ListName));
    name_->setReadOnly(rules_.NameReadOnly);
    basicForm->addRow("データリスト名:", name_);
    basicForm->addRow("会計年度:", Value({}, "Nendo"));
    basicForm->addRow("会計期間:", Value({}, "Period"));
    basicForm->addRow("担当者コード:", Value({}, "Tanto"));
    basicForm->addRow("部門管理:", Value({}, "Bumon"));
    basicForm->addRow("本支店管理:", Value({}, "Siten"));
    basicForm->addRow("仕訳件数:", Value({}, "Siwake"));
    boxes->addWidget(basic, 1);
    layout->addLayout(boxes, 1);

    auto* keys = new QHBoxLayout;
    // F1 to F6 are disabled placeholders that keep F7 in its place in the key row.
    for (int f = 1; f <= 6; ++f) {
        auto* key = new QPushButton(QString("F%1:").arg(f));
        key->setEnabled(false);
        key->setAutoDefault(false);
        keys->addWidget(key);
    }
    // When rebuilding is not offered, the button reads only "F7:" and is disabled; `Rebuild` also
    // returns early, so the F7 key does nothing either.
    rebuild_ = new QPushButton(rules_.RebuildOffered ? "F7:再構築" : "F7:");
    rebuild_->setObjectName("Rebuild");
    rebuild_->setEnabled(rules_.RebuildOffered);
    rebuild_->setAutoDefault(false);
    keys->addWidget(rebuild_);
    connect(rebuild_, &QPushButton::clicked, this, &TDataSyosaiInfoBox::Rebuild);
    keys->addStretch();
    ok_ = new QPushButton("OK");
    ok_->setObjectName("OK");
    // OK may be hidden by the rules; Cancel is always there, so the box can always be closed.
    ok_->setVisible(rules_.OkShown);
    cancel_ = new QPushButton("キャンセル");
    cancel_->setObjectName("Cancel");
    keys->addWidget(ok_);
    keys->addWidget(cancel_);
    layout->addLayout(keys);
    connect(ok_, &QPushButton::clicked, this, &TDataSyosaiInfoBox::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after every value label has been added, or `findChild` would find nothing to fill.
    ShowInfo();
    FixBorder(this, {932, 457});
}

void TDataSyosaiInfoBox::ReadInfo() {
    // Reset first so nothing from an earlier read survives; without a company database only the
    // status is set, to `dsNoInfo`.
    info_ = TDataInfomationRec{};
    if (HasCompanyDatabase(ctx_, line_.WorkingPath))
        TDataInfomation(ctx_).ReadIniFile(ctx_.Connection.ServerName, line_.WorkingPath, info_);
    else
        info_.Status = dsNoInfo;
    // The last fact is true only when the line has its own list name and information was actually
    // found.
    rules_ = SyosaiRules(SyosaiFactsOf(ctx_, info_, line_.SharedNotTaken, !line_.ListName.empty() && info_.Status != dsNoInfo));
}

void TDataSyosaiInfoBox::ShowInfo() {
    const TSyosaiTexts texts = SyosaiTexts(info_);
    // Object names paired with their texts; each name must match one given in the constructor, and
    // a name with no label is skipped silently.
    const std::pair<const char*, std::string> values[] = {
        {"State", DataStatusName(info_.Status)}, {"Code", texts.Code},   {"DataKind", texts.DataKind},
        {"Shougou", texts.Shougou},               {"Kana", texts.Kana},   {"Nendo", texts.Nendo},
        {"Period", texts.Period},                 {"Tanto", texts.Tanto}, {"Bumon", texts.Bumon},
        {"Siten", texts.Siten},                   {"Siwake", texts.Siwake}};
    for (const auto& [name, text] : values)
        if (auto* label = findChild<QLabel*>(name)) label->setText(QString::fromStdString(text));
}

void TDataSyosaiInfoBox::Rebuild() {
    if (!rules_.RebuildOffered) return;
    // Named, so that the operator sees which data set the question is about before saying yes.
    const std::string name = line_.ListName.empty() ? info_.Shougou : line_.ListName;
    if (ctx_.Show(MsgKind::Confirmation, "データ「" + info_.Code + " " + name + "」の再構築を行います。\rよろしいですか？",
                  {MsgButton::Yes, MsgButton::No}) !=
        MsgButton::Yes)
        return;
    TRebuildResult result;
    // 中止 is heard between the steps; whatever the step, the books stay as they were.
    TxAnimeProgressDialog progress("再構築中", "データの再構築中…", true);
    TRebuildFollow follow;
    // Polled by the rebuild between steps; the lambdas hold `progress` by reference, which lives
    // until this method returns.
    follow.stopRequested = [&progress] { return progress.CancelRequested(); };
    follow.onStep = [&progress](const std::string& text) { progress.SetInfoLabel(QString::fromStdString(text)); };
    RunBusy(this, [&] { result = RebuildDataSet(ctx_, line_.WorkingPath, follow); }, &progress);
    // Once any rebuild has succeeded, `rebuilt_` stays true even if a later one fails.
    rebuilt_ = rebuilt_ || result.Done;
    ctx_.Show(result.Done ? MsgKind::Information : MsgKind::Error, result.Message);
    // The state shown and the clear box follow the data set as it is now; what the operator typed stays.
    ReadInfo();
    ShowInfo();
    clear_->setVisible(rules_.ClearOffered);
    ok_->setVisible(rules_.OkShown);
}

void TDataSyosaiInfoBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With a read-only name, focus goes to Cancel; otherwise the name is focused and fully
    // selected so typing replaces it.
    if (rules_.NameReadOnly) {
        cancel_->setFocus();
    } else {
        name_->setFocus();
        name_->selectAll();
    }
}

void TDataSyosaiInfoBox::keyPressEvent(QKeyEvent* event) {
    // F7 is caught before the base class and always goes through `Rebuild`, which applies its own
    // rule check.
    if (event->key() == Qt::Key_F7) {
        Rebuild();
        return;
    }
    // Enter in the name field must not close the box behind the operator's back.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && name_->hasFocus()) {
        (ok_->isVisible() ? ok_ : cancel_)->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDataSyosaiInfoBox::Confirm() {
    // A name that is empty or only spaces keeps the box open either way; answering yes fills in
    // the company name, and the operator presses OK again.
    if (name_->text().trimmed().isEmpty()) {
        if (ctx_.Show(MsgKind::Confirmation, "データリスト名が入力されていません。会社名を設定しますか？",
                      {MsgButton::Yes, MsgButton::No}) == MsgButton::Yes)
            name_->setText(QString::fromStdString(info_.Shougou));
        return;
    }
    accept();
}

std::string TDataSyosaiInfoBox::Name() const { return name_->text().toStdString(); }
// Reports true only if clearing is offered and the box is checked; for example, offered but
// unchecked gives false.
bool TDataSyosaiInfoBox::ClearState() const { return rules_.ClearOffered && clear_->isChecked(); }
int32_t TDataSyosaiInfoBox::UpdateLock() const { return lock_->isChecked() ? 1 : 0; }

}  // namespace rendo
