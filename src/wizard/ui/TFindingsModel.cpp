/*
 * Shows the check's findings as a flat two-column table. The constructor keeps pointers to the
 * caller's elements and reorders them so that errors come first. data gives the level word, with
 * red only for an error's level cell, or the finding's Japanese text. The caller's vector must
 * therefore outlive the model and must not reallocate.
 */
#include "TFindingsModel.h"

#include <algorithm>

#include <QColor>

namespace rendo {

TFindingsModel::TFindingsModel(const std::vector<TBooksFinding>& findings, QObject* parent) : QAbstractTableModel(parent) {
    for (const TBooksFinding& f : findings) rows_.push_back(&f);
    // The partition is stable, so order holds within each group: W1, E1, W2, E2 becomes E1, E2,
    // W1, W2.
    std::stable_partition(rows_.begin(), rows_.end(),
                          [](const TBooksFinding* f) { return f->level == TBooksFinding::Level::Error; });
}

int TFindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TFindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TBooksFinding& f = Finding(index.row());
    const bool error = f.level == TBooksFinding::Level::Error;
    if (role == Qt::DisplayRole)
        return index.column() == Level ? (error ? QStringLiteral("エラー") : QStringLiteral("警告"))
                                       : QString::fromStdString(FindingTextJa(f));
    if (role == Qt::ForegroundRole && index.column() == Level && error) return QColor(Qt::red);
    return {};
}

QVariant TFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == Level ? QStringLiteral("区分") : QStringLiteral("内容");
}

}  // namespace rendo
