#pragma once
#include "TargetKind.h"
#include <string>

#include <QWidget>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace rendo {

class TExportSession;
class TSessionContext;
class TxAnimeProgressDialog;
class TxWizard;
struct TStartParameters;

//! What the pages share: the session they walk, how the wizard was started, and the parts of the
//! window they work with.
struct TWizardContext {
    TWizardContext(TExportSession& session, const TStartParameters& params) : Session(session), Params(params) {}

    TExportSession& Session;
    const TStartParameters& Params;
    bool Called = false;
    std::string SystemDrive;
    std::string DocumentFolder;
    //! The animation of the progress window: "progress.avi" beside the program (none when missing).
    std::string AnimationFile;
    QWidget* Window = nullptr;  // the main window: owner of the progress window and the dialogs
    TxWizard* Wizard = nullptr;
    TxAnimeProgressDialog* Progress = nullptr;

    TTargetKind Target() const;
    //! The records of the session: the chosen data set, the connection settings.
    TSessionContext& Records() const;
};

//! One page of the wizard: its controls, and what it does when the wizard is set up for the target,
//! when the walk reaches it, and when the walk steps forward from it.
class TWizardPage : public QWidget {
    Q_OBJECT
public:
    explicit TWizardPage(TWizardContext& context) : context_(context) {}

    //! The texts and the look for the target `code`, before the first show; every page gets it,
    //! including those the plan leaves out.
    virtual void Prepare(TTargetKind target) { (void)target; }
    //! The page has become the visible one.
    virtual void Enter() {}
    //! The check before a step forward: false (after its message) keeps the wizard on the page.
    virtual bool CheckForward() { return true; }
    //! The step forward from the page has been allowed.
    virtual void Leave() {}
    //! A data set has been chosen and confirmed: the page takes what it shows from it.
    virtual void TakeDataSet() {}
    //! Whether the page decides what the file will hold: the summary is made when the walk passes
    //! the last such page.
    virtual bool DecidesConditions() const { return false; }

protected:
    TWizardContext& context_;
};

//! The least size of a page: the window grows beyond it when its texts need more room in the
//! user's font, never below it.
inline constexpr int kPageWidth = 480;
inline constexpr int kPageHeight = 330;

//! A text added to `layout` under the object name `name`, wrapped at the width it is given, so that
//! no font cuts it off.
QLabel* AddLabel(QBoxLayout* layout, const char* name, const QString& text);

//! The layout of a page: its texts and controls from the top, with the margins of the window.
QVBoxLayout* PageLayout(QWidget* page);

//! `pattern` with its first "%s" replaced by `a` and its second by `b`.
QString Fmt(const char* pattern, const std::string& a, const std::string& b = {});

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace rendo
