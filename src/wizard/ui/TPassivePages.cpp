/*
 * Builds three wizard pages whose controls are only laid out, never read: a group of two radio
 * buttons, a two-column grid of ten rows under a label that shows `block`, and a two-column grid
 * of twenty rows. No control is connected to anything, so nothing entered on these pages reaches
 * the export.
 */
#include "TPassivePages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rendo {

TFormEditionPage::TFormEditionPage(TWizardContext& context) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    layout->addSpacing(24);
    auto* group = new QGroupBox(QStringLiteral("様式の種類"));
    auto* column = new QVBoxLayout(group);
    auto* oldEdition = new QRadioButton(QStringLiteral("旧様式"));
    column->addWidget(oldEdition);
    auto* newEdition = new QRadioButton(QStringLiteral("新様式"));
    column->addWidget(newEdition);
    // The second button starts checked, so the group has one choice from the first show, and
    // auto-exclusive radio buttons in one group keep it at exactly one.
    newEdition->setChecked(true);
    auto* row = new QHBoxLayout;
    row->addWidget(group);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

TAccountAssignmentPage::TAccountAssignmentPage(TWizardContext& context, const QString& block) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    QLabel* label = AddLabel(layout, "Label", block);
    auto* grid = new QTableWidget(10, 2);
    grid->setTabKeyNavigation(false);
    // As the label's buddy, the grid takes its accessible name from the label, and the label's
    // shortcut, if the text has one, gives the grid focus.
    label->setBuddy(grid);
    layout->addWidget(grid, 1);
}

TChangeReasonsPage::TChangeReasonsPage(TWizardContext& context) : TWizardPage(context) {
    // This page has no label, so the grid is named and described directly for assistive tools.
    auto* grid = new QTableWidget(20, 2);
    grid->setTabKeyNavigation(false);
    grid->setAccessibleName(QStringLiteral("変動事由"));
    grid->setAccessibleDescription(QStringLiteral("株主資本等変動計算書の変動事由です。"));
    PageLayout(this)->addWidget(grid, 1);
}

}  // namespace rendo
