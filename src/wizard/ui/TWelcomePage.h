#pragma once
#include "TWizardPage.h"

namespace rendo {

//! The first page: which product's data goes where, and how to begin.
class TWelcomePage : public TWizardPage {
    Q_OBJECT
public:
    explicit TWelcomePage(TWizardContext& context);
    void Prepare(TTargetKind code) override;
};

}  // namespace rendo
