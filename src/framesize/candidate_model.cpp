/*
 * Presents a CandidateTable, held by reference, as a four-column Qt table model. data() reads the
 * table's rows on every call, so after each Fill or Filter the owner calls TableChanged to make
 * attached views re-read counts and rows.
 */
#include "framesize/candidate_model.h"

#include "framesize/aspect.h"
#include "framesize/candidates.h"

#include <QIcon>

namespace {

// The row pictures by error level: green, yellow, red lamps.
const QIcon& LevelIcon(int Level) {
    static const QIcon Icons[] = {QIcon(QStringLiteral(":/images/led_green.png")),
                                  QIcon(QStringLiteral(":/images/led_yellow.png")),
                                  QIcon(QStringLiteral(":/images/led_red.png"))};
    // Level must be 0 to 2, which is what ErrorLevel returns; the icons are loaded once, on the
    // first call.
    return Icons[Level];
}

} // namespace

CandidateModel::CandidateModel(const CandidateTable& Table, QObject* Parent)
    : QAbstractTableModel(Parent), Table(Table) {}

// The reset carries no change of its own: the table has already changed, and the reset only makes
// the views read it again.
void CandidateModel::TableChanged() {
    beginResetModel();
    endResetModel();
}

int CandidateModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Table.Count();
}

int CandidateModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant CandidateModel::data(const QModelIndex& Index, int Role) const {
    // Guards against a view asking for a row beyond the current table.
    if (!Index.isValid() || Index.row() >= Table.Count())
        return {};
    const Candidate& Row = Table.Rows()[size_t(Index.row())];
    switch (Role) {
    case Qt::DecorationRole:
        // The lamp is the image column's only content; the error column shows text such as
        // "-0.42%" or "n/a".
        if (Index.column() == ImageColumn)
            return LevelIcon(ErrorLevel(Row.Error));
        break;
    case Qt::DisplayRole:
        switch (Index.column()) {
        case XColumn:
            return QString::number(Row.X);
        case YColumn:
            return QString::number(Row.Y);
        case ErrorColumn:
            return FormatAspectError(Row.Error);
        }
        break;
    case Qt::TextAlignmentRole:
        // Width and error are right-aligned; the height keeps the view's default alignment.
        if (Index.column() == XColumn || Index.column() == ErrorColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}
