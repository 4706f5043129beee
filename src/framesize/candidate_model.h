#pragma once

#include <QAbstractTableModel>

class CandidateTable;

// Shows a candidate table in a list view without copying it: a lamp by the
// row's error level, the width, the height and the error in per cent.
class CandidateModel : public QAbstractTableModel {
public:
    enum Column { ImageColumn, XColumn, YColumn, ErrorColumn, ColumnCount };

    CandidateModel(const CandidateTable& Table, QObject* Parent);
    // Tells the views that the table has been rebuilt or filtered.
    void TableChanged();

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;

private:
    const CandidateTable& Table;
};
