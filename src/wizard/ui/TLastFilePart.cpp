/*
 * Builds the part showing differences from the previous file. A summary label says one of three
 * things: the comparison failed and why, there are no differences, or how many there are. Beneath
 * it sits a read-only table with one row per difference. The anonymous helpers make the cells:
 * non-editable text, right-aligned amounts and the kind word. The table shows only when at least
 * one difference exists.
 */
#include "TLastFilePart.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ExportFigures.h"
#include "TerminalText.h"

namespace rendo {
namespace {

// Added and Removed name themselves. A Changed entry is named by what moved: name and balance, the
// name alone, or otherwise the balance.
QString KindText(const TEntryDifference& e) {
    switch (e.kind) {
        case TEntryDifference::Kind::Added: return QStringLiteral("追加");
        case TEntryDifference::Kind::Removed: return QStringLiteral("削除");
        case TEntryDifference::Kind::Changed: break;
    }
    if (e.Renamed() && e.BalanceChanged()) return QStringLiteral("名称・残高変更");
    return e.Renamed() ? QStringLiteral("名称変更") : QStringLiteral("残高変更");
}

// The flags leave out ItemIsEditable, so a cell can be selected but never edited, on top of the
// table's NoEditTriggers.
QTableWidgetItem* Text(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// As the figures show an amount: grouped, a negative one with a triangle in red.
QTableWidgetItem* Amount(const std::optional<Money>& amount) {
    // An absent amount, such as an added entry's old balance, gives an empty cell. Only an amount
    // strictly below Money() turns red.
    QTableWidgetItem* item = Text(amount ? QString::fromStdString(YenTextJa(*amount)) : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (amount && *amount < Money()) item->setForeground(QBrush(Qt::red));
    return item;
}

}  // namespace

TLastFilePart::TLastFilePart(const std::optional<TFileDifference>& difference, const std::string& problem,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName("LastFilePart");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QString said = QStringLiteral("前回のファイルとの差");
    // With no difference object, `problem` is quoted in brackets. An empty entry list says none.
    // Otherwise the count is given, e.g. ": 3 件".
    if (!difference)
        said += QStringLiteral(": 前回のファイルと比べられませんでした（%1）").arg(QString::fromStdString(problem));
    else if (difference->entries.empty())
        said += QStringLiteral(": ありません");
    else
        said += QStringLiteral(": %1 件").arg(difference->entries.size());
    summary_ = new QLabel(said);
    summary_->setObjectName("LastFileSummary");
    layout->addWidget(summary_);

    changes_ = new QTableWidget(0, ColumnCount);
    changes_->setObjectName("LastFileChanges");
    changes_->setHorizontalHeaderLabels({QStringLiteral("区分"), QStringLiteral("科目コード"), QStringLiteral("補助コード"),
                                         QStringLiteral("科目名／補助科目名"), QStringLiteral("前回"), QStringLiteral("今回"),
                                         QStringLiteral("差額")});
    changes_->setAccessibleName(QStringLiteral("前回のファイルとの差"));
    changes_->setAccessibleDescription(said);
    changes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    changes_->setSelectionMode(QAbstractItemView::SingleSelection);
    changes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    changes_->setTabKeyNavigation(false);
    changes_->setWordWrap(false);
    changes_->verticalHeader()->hide();
    if (difference) {
        // The row count is set before filling, so every setItem lands on an existing row in the
        // entries' order.
        changes_->setRowCount(static_cast<int>(difference->entries.size()));
        int row = 0;
        for (const TEntryDifference& e : difference->entries) {
            changes_->setItem(row, Kind, Text(KindText(e)));
            changes_->setItem(row, Code, Text(QString::fromStdString(e.account)));
            changes_->setItem(row, SubCode, Text(QString::fromStdString(e.sub)));
            changes_->setItem(row, Name, Text(QString::fromStdString(ShownInTerminal(e.Name()))));
            changes_->setItem(row, Before, Amount(e.oldBalance));
            changes_->setItem(row, Now, Amount(e.newBalance));
            changes_->setItem(row, Difference, Amount(e.Difference()));
            ++row;
        }
    }
    // Columns are sized to their contents first. Then the name column alone stretches to take the
    // remaining width.
    changes_->resizeColumnsToContents();
    changes_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    // Hidden both when the comparison failed and when it found nothing; the summary label alone
    // carries the message then.
    changes_->setVisible(difference && !difference->entries.empty());
    layout->addWidget(changes_, 1);
}

}  // namespace rendo
