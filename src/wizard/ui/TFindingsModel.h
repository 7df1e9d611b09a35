#pragma once
#include <vector>

#include <QAbstractTableModel>

#include "BooksCheck.h"

namespace rendo {

//! The findings of the check for a view, errors before warnings, each with its level and its
//! Japanese text (FindingTextJa), whatever the locale.
class TFindingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Level, Text, ColumnCount };

    explicit TFindingsModel(const std::vector<TBooksFinding>& findings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TBooksFinding& Finding(int row) const { return *rows_[static_cast<size_t>(row)]; }

private:
    std::vector<const TBooksFinding*> rows_;
};

}  // namespace rendo
