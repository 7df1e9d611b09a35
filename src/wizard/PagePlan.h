#pragma once
#include "TargetKind.h"
#include <string>
#include <vector>

namespace rendo {

//! The wizard's pages by what they do. Only the page plan knows them by their names.
enum class TPageKind {
    Welcome,          // the opening texts
    DataSelection,    // the data set to export
    Conditions,       // period, tax mode and the income-tax choices
    FormEdition,      // the edition of the business overview
    MainAccounts,     // the other targets' account assignments, without behaviour here
    MonthlySales,
    EquityStatement,  // the statement of changes in equity, with its notice for medical corporations
    ChangeReasons,
    OutputFile,       // the intermediate file, when no caller names it
    Summary,          // what will be written; its step forward is the finish
};

//! The pages in the order they stand in the window.
const std::vector<TPageKind>& WizardPageOrder();

//! The page's name: the object name of its window, by which a walk through the wizard is followed.
const std::string& PageName(TPageKind page);

//! Whether the target `code` leaves `page` out; `called`: a calling product names the output file.
bool PageRemoved(TPageKind page, TTargetKind code, bool called);

//! The names of the pages the user walks through, in order.
std::vector<std::string> PagesShown(TTargetKind code, bool called);

}  // namespace rendo
