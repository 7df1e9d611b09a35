#pragma once
#include "TWizardPage.h"

class QLineEdit;
class QPushButton;

namespace rendo {

//! The check of a file to write, with its message: refuses a missing file name and a file directly
//! in the root of `systemDrive`.
bool CheckExportFileName(const std::string& text, const std::string& systemDrive);

//! The intermediate file to write, when no calling product names it.
class TOutputFilePage : public TWizardPage {
    Q_OBJECT
public:
    explicit TOutputFilePage(TWizardContext& context);
    //! The heading with the target product, and the export object's file as the first choice.
    void Prepare(TTargetKind code) override;
    //! Refuses a missing file name and a file directly in the system drive's root.
    bool CheckForward() override;
    bool DecidesConditions() const override { return true; }

    //! The file as the user typed it.
    std::string TypedFile() const;

    QLineEdit* FileEdit() const { return fileEdit_; }
    QPushButton* BrowseButton() const { return browse_; }

private:
    void BrowseClick();

    QLineEdit* fileEdit_ = nullptr;
    QPushButton* browse_ = nullptr;
};

}  // namespace rendo
