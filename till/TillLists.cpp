/*
 * Creates the row lists used by the till's dialogs. Both factories start from one shared setup
 * (single whole-row selection, no editing, sorting or clickable headers, columns kept fitted). The
 * report variant then fixes its column count, turns off stretching of the last column and applies
 * the given widths.
 */
#include "TillLists.h"
#include "ListModel.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace korva {

namespace {

QTreeWidget* rowList(QWidget* parent, const char* name)
{
    auto* v = new QTreeWidget(parent);
    v->setObjectName(name);
    v->setRootIsDecorated(false);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSortingEnabled(false);
    v->header()->setSectionsClickable(false);
    keepColumnsFitted(v);
    return v;
}

} // namespace

QTreeWidget* makePickList(QWidget* parent, const char* name, const QStringList& captions)
{
    QTreeWidget* v = rowList(parent, name);
    v->setHeaderLabels(captions);
    return v;
}

QTreeWidget* makeReportList(QWidget* parent, const char* name, const QStringList& captions, const QList<int>& widths)
{
    QTreeWidget* v = rowList(parent, name);
    v->setItemsExpandable(false);
    v->setUniformRowHeights(true);
    // With the last section not stretched, the widths set below are the widths kept.
    v->header()->setStretchLastSection(false);
    v->setColumnCount(int(captions.size()));
    v->setHeaderLabels(captions);
    // Columns after the end of widths keep their default width.
    for (int c = 0; c < widths.size(); ++c) v->header()->resizeSection(c, widths[c]);
    return v;
}

} // namespace korva
