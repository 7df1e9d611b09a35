/*
 * Fills the first page's two labels once the target is known. The constructor leaves them empty;
 * Prepare writes the program and target product names into them and words the upper line by
 * whether another program called the wizard or it runs on its own.
 */
#include "TWelcomePage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "TExportSession.h"
#include "TUtiwakesyoDataExport.h"

namespace rendo {

TWelcomePage::TWelcomePage(TWizardContext& context) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    AddLabel(layout, "Label1a", {});
    layout->addSpacing(24);
    AddLabel(layout, "Label1b", {});
    layout->addStretch();
}

void TWelcomePage::Prepare(TTargetKind) {
    const TUtiwakesyoDataExport& ex = context_.Session.Exporter();
    // The labels are found by the object names the constructor gave them.
    auto* upper = findChild<QLabel*>("Label1a");
    if (context_.Called) {
        upper->setText(Fmt("『%s』から『%s』へデータの連動をおこないます。", ex.ProgramName(), ex.TargetProductName()));
    } else {
        upper->setText(Fmt("『%s』から『%s』へデータを連動させるための", ex.ProgramName(), ex.TargetProductName()) +
                       QStringLiteral("\n中間ファイルを作成します。"));
    }
    findChild<QLabel*>("Label1b")->setText(Fmt("『%s』が起動している場合は終了してください。", ex.ProgramName()) +
                                           QStringLiteral("\n\n\n\n\n\n作成を始めるには[次へ]をクリックしてください。"));
}

}  // namespace rendo
