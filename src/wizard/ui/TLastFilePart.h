#pragma once
#include <optional>
#include <string>

#include <QWidget>

#include "FileDifference.h"

class QLabel;
class QTableWidget;

namespace rendo {

//! "前回のファイルとの差" of the review window: when the file chosen for the export is there
//! already, the accounts and sub-accounts whose code, name or balance the new file would change,
//! for a client whose books were corrected after a file was handed over.
class TLastFilePart : public QWidget {
    Q_OBJECT
public:
    //! `difference`: against the file there now; `problem`: why that file could not be compared.
    TLastFilePart(const std::optional<TFileDifference>& difference, const std::string& problem,
                  QWidget* parent = nullptr);

    QLabel* Summary() const { return summary_; }
    QTableWidget* Changes() const { return changes_; }

    enum Column { Kind, Code, SubCode, Name, Before, Now, Difference, ColumnCount };

private:
    QLabel* summary_ = nullptr;
    QTableWidget* changes_ = nullptr;
};

}  // namespace rendo
