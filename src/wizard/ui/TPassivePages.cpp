#include "TPassivePages.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

namespace rendo {

TFormEditionPage::TFormEditionPage(TWizardContext& context) : TWizardPage(context) {
    auto* group = new QGroupBox(QStringLiteral("様式の種類"), this);
    group->setGeometry(16, 40, 300, 80);
    auto* oldEdition = new QRadioButton(QStringLiteral("旧様式"), group);
    oldEdition->setGeometry(12, 24, 200, 20);
    auto* newEdition = new QRadioButton(QStringLiteral("新様式"), group);
    newEdition->setGeometry(12, 46, 200, 20);
    newEdition->setChecked(true);
}

TAccountAssignmentPage::TAccountAssignmentPage(TWizardContext& context, const QString& block) : TWizardPage(context) {
    AddLabel(this, "Label", block, 16, 16, kPageWidth - 32);
    (new QTableWidget(10, 2, this))->setGeometry(16, 40, kPageWidth - 32, 250);
}

TChangeReasonsPage::TChangeReasonsPage(TWizardContext& context) : TWizardPage(context) {
    (new QTableWidget(20, 2, this))->setGeometry(16, 16, kPageWidth - 32, 280);
}

}  // namespace rendo
