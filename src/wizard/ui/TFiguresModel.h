#pragma once
#include <string>
#include <vector>

#include <QAbstractItemModel>

#include "ExportFigures.h"

namespace rendo {

//! The figures of an inspection as a tree for a view: the accounts at the top, each with its
//! sub-accounts under it; beside this year's balance last year's at the same period end, the change
//! and its rate. Amounts as YenTextJa writes them, right-aligned, negatives in red. The model reads
//! the figures where they are: they must outlive it.
class TFiguresModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { Code, SubCode, Name, Balance, Prior, Change, Rate, ColumnCount };

    TFiguresModel(const std::vector<TAccountFigure>& figures, const TPriorYear& prior, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    //! The row of an account, or of its sub-account `sub`; invalid when the figures hold none.
    QModelIndex Find(const std::string& account, const std::string& sub = {}) const;
    //! The longest text of `column` over every row, for sizing the column without measuring each.
    QString WidestText(Column column) const;

private:
    const std::vector<TAccountFigure>& figures_;
    const TPriorYear& prior_;
};

}  // namespace rendo
