/*
 * The page where the user names the intermediate file. Prepare fills the heading and the export
 * object's file name. The browse button opens a save dialog for .xml files. CheckForward validates
 * the typed text before the wizard moves on. CheckExportFileName is a free function, so the main
 * window checks a calling product's file name with the same messages.
 */
#include "TOutputFilePage.h"

#include <filesystem>

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "MessageBox.h"
#include "TExportSession.h"
#include "TUtiwakesyoDataExport.h"
#include "TxWizard.h"

namespace rendo {

TOutputFilePage::TOutputFilePage(TWizardContext& context) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    AddLabel(layout, "Label4a", {});
    layout->addSpacing(8);
    auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"));
    group->setObjectName("GroupBox4a");
    auto* row = new QHBoxLayout(group);
    fileEdit_ = new QLineEdit;
    fileEdit_->setObjectName("Edit4a");
    fileEdit_->setAccessibleName(QStringLiteral("中間ファイル名"));
    fileEdit_->setAccessibleDescription(QStringLiteral("作成する中間ファイルのフォルダとファイル名です。"));
    row->addWidget(fileEdit_, 1);
    browse_ = new QPushButton(QStringLiteral("参照"));
    browse_->setObjectName("Button4a");
    browse_->setMinimumWidth(70);
    row->addWidget(browse_);
    layout->addWidget(group);
    connect(browse_, &QPushButton::clicked, this, &TOutputFilePage::BrowseClick);
    layout->addStretch();
    AddLabel(layout, "Label4b", QStringLiteral("中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。"));
}

void TOutputFilePage::Prepare(TTargetKind) {
    const TUtiwakesyoDataExport& ex = context_.Session.Exporter();
    // In called mode the heading keeps the empty text AddLabel gave it.
    if (!context_.Called)
        findChild<QLabel*>("Label4a")->setText(Fmt("連動先となる『%s』で使用する中間ファイルを指定します。", ex.TargetProductName()));
    fileEdit_->setText(Q(ex.ExportFileName()));
}

std::string TOutputFilePage::TypedFile() const { return fileEdit_->text().toStdString(); }

bool TOutputFilePage::CheckForward() {
    if (CheckExportFileName(TypedFile(), context_.SystemDrive)) return true;
    // On refusal the Next button's caption is set back to the wizard's NextButtonCap.
    context_.Wizard->NextButton()->setText(context_.Wizard->NextButtonCap);
    return false;
}

bool CheckExportFileName(const std::string& text, const std::string& systemDrive) {
    const std::filesystem::path path(text);
    // An empty text and a path ending in a separator, such as "D:/out/", both have no file name
    // and count as missing.
    if (text.empty() || path.filename().empty()) {
        ShowMessage(MsgKind::Warning, "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r");
        return false;
    }
    std::string folder = path.parent_path().string();
    std::string drive = systemDrive;
    // Both sides are made to end in '/', so "C:" and "C:/" compare equal. With systemDrive "C:",
    // "C:/a.xml" gives folder "C:/" and is refused; "C:/data/a.xml" gives "C:/data/" and passes. A
    // bare "a.xml" has an empty folder and passes.
    if (!drive.ends_with('/')) drive += '/';
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    if (folder == drive) {
        ShowMessage(MsgKind::Warning, "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(" + systemDrive + ")直下にﾌｧｲﾙは指定できません。\r" +
                                          "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r");
        return false;
    }
    return true;
}

void TOutputFilePage::BrowseClick() {
    QFileDialog dialog(context_.Window, QStringLiteral("中間ﾌｧｲﾙの指定"), Q(context_.DocumentFolder));
    dialog.setObjectName("SaveDialog4a");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("中間ﾌｧｲﾙ (*.xml)"), QStringLiteral("すべてのﾌｧｲﾙ(*.*) (*)")});
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    // Only an existing file is preselected; otherwise the dialog opens in the documents folder.
    if (QFileInfo::exists(fileEdit_->text())) dialog.selectFile(fileEdit_->text());
    // A cancelled dialog or an empty selection leaves the typed text as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) fileEdit_->setText(dialog.selectedFiles().first());
}

}  // namespace rendo
