/*
 * Exposes account figures as a two-level item model: accounts at the top and their sub-accounts
 * beneath, each with balance, prior-year, change and rate columns. Every index carries its place
 * in its internal id, so parent and data find the figure without any stored tree. Data computes
 * each cell's text on demand from the figures and the prior-year lookup. Find and WidestText walk
 * the same two levels for lookups and column sizing.
 */
#include "TFiguresModel.h"

#include <optional>

#include <QColor>

#include "FiguresText.h"

namespace rendo {
namespace {

// A sub-account's index carries its account's row plus one; an account's carries nothing.
constexpr quintptr kAccountRow = 0;

// Gathers one row's fields from either an account or a sub-account. A null code pointer shows as
// an empty cell, and prior is empty when the lookup gives no figure.
struct TRowFigures {
    const std::string* code = nullptr;
    const std::string* subCode = nullptr;
    const std::string* name = nullptr;
    Money balance;
    std::optional<Money> prior;
};

QString Yen(Money amount) { return QString::fromStdString(YenTextJa(amount)); }

//! The rate as the amounts are shown: a triangle for a fall, and the percent sign.
QString RateShown(Money percent) {
    std::string text = RateText(percent);
    // A leading minus from RateText becomes the triangle, and the percent sign is appended in
    // every case.
    if (text.front() == '-') text.replace(0, 1, "△");
    return QString::fromStdString(text + "%");
}

}  // namespace

TFiguresModel::TFiguresModel(const std::vector<TAccountFigure>& figures, const TPriorYear& prior, QObject* parent)
    : QAbstractItemModel(parent), figures_(figures), prior_(prior) {}

QModelIndex TFiguresModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    // For example, row 2 under account row 5 gets id 6, and any top-level row gets 0.
    return createIndex(row, column, parent.isValid() ? static_cast<quintptr>(parent.row()) + 1 : kAccountRow);
}

QModelIndex TFiguresModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kAccountRow) return {};
    // Id 6 leads back to account row 5, column 0.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kAccountRow);
}

int TFiguresModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(figures_.size());
    // Sub-accounts, and account cells outside column 0, have no children.
    if (parent.internalId() != kAccountRow || parent.column() != 0) return 0;
    return static_cast<int>(figures_[static_cast<size_t>(parent.row())].subs.size());
}

int TFiguresModel::columnCount(const QModelIndex&) const { return ColumnCount; }

QVariant TFiguresModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    TRowFigures row;
    if (index.internalId() == kAccountRow) {
        const TAccountFigure& a = figures_[static_cast<size_t>(index.row())];
        row = {&a.code, nullptr, &a.name, a.balance, prior_.Account(a.code)};
    } else {
        // The id minus one is the row of the account this sub-account belongs to.
        const TAccountFigure& a = figures_[index.internalId() - 1];
        const TSubFigure& s = a.subs[static_cast<size_t>(index.row())];
        row = {nullptr, &s.code, &s.name, s.balance, prior_.Sub(a.code, s.code)};
    }
    std::optional<Money> amount;
    switch (index.column()) {
        case Balance: amount = row.balance; break;
        case Prior: amount = row.prior; break;
        case Change:
            // Change and rate stay empty without a prior figure, so those cells show nothing.
            if (row.prior) amount = row.balance - *row.prior;
            break;
        case Rate:
            if (row.prior) amount = ChangePercent(row.balance, *row.prior);
            break;
        default: break;
    }
    // Every column from Balance on counts as an amount, which is right-aligned and formatted.
    const bool isAmount = index.column() >= Balance;
    const QString shown = !amount ? QString() : index.column() == Rate ? RateShown(*amount) : Yen(*amount);
    switch (role) {
        case Qt::DisplayRole:
            if (isAmount) return shown;
            if (index.column() == Code) return row.code ? QString::fromStdString(*row.code) : QString();
            if (index.column() == SubCode) return row.subCode ? QString::fromStdString(*row.subCode) : QString();
            // A name from the books may hold control or direction characters: shown as escapes.
            return QString::fromStdString(ShownInTerminal(*row.name));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (isAmount ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ForegroundRole:
            // Red exactly where the triangle stands: an amount that rounds to nothing is no loss.
            return shown.startsWith(QStringLiteral("△")) ? QVariant(QColor(Qt::red)) : QVariant();
        default: return {};
    }
}

QVariant TFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section >= Balance ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole) return {};
    static const char* const captions[ColumnCount] = {"科目コード", "補助コード", "科目名／補助科目名", "残高",
                                                      "前期同期",   "増減",       "増減率"};
    // A section outside the captions gets no header text.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

QModelIndex TFiguresModel::Find(const std::string& account, const std::string& sub) const {
    for (size_t a = 0; a < figures_.size(); ++a) {
        // Only the first account with the code is searched. A sub-code missing there gives an
        // invalid index without looking further.
        if (figures_[a].code != account) continue;
        const QModelIndex top = index(static_cast<int>(a), 0);
        if (sub.empty()) return top;
        const std::vector<TSubFigure>& subs = figures_[a].subs;
        for (size_t s = 0; s < subs.size(); ++s)
            if (subs[s].code == sub) return index(static_cast<int>(s), 0, top);
        return {};
    }
    return {};
}

QString TFiguresModel::WidestText(Column column) const {
    QString widest = headerData(column, Qt::Horizontal).toString();
    auto consider = [&](const QModelIndex& at) {
        const QString text = data(at).toString();
        // Width is judged by character count, not pixels, starting from the header caption.
        if (text.size() > widest.size()) widest = text;
    };
    for (int a = 0; a < rowCount(); ++a) {
        const QModelIndex top = index(a, column);
        consider(top);
        const QModelIndex first = index(a, 0);
        // Each account's sub-account rows are visited as well, so the widest text covers both
        // levels.
        for (int s = 0; s < rowCount(first); ++s) consider(index(s, column, first));
    }
    return widest;
}

}  // namespace rendo
