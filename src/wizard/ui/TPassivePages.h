#pragma once
#include "TWizardPage.h"

namespace rendo {

// The pages of the other targets. Their controls carry no behaviour in this program; they stand in
// the window so that the page plan of every target can be walked.

//! The edition of the business overview.
class TFormEditionPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TFormEditionPage(TWizardContext& context);
};

//! The accounts assigned to one block of the business overview, named by `block`.
class TAccountAssignmentPage : public TWizardPage {
    Q_OBJECT
public:
    TAccountAssignmentPage(TWizardContext& context, const QString& block);
};

//! The reasons of change of the statement of changes in equity.
class TChangeReasonsPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TChangeReasonsPage(TWizardContext& context);
};

}  // namespace rendo
