/*
 * Reads a text file line by line and appends the in-range pairs of its first two columns to the
 * caller's array.
 */
#include "SamplePattern.h"

#include <QByteArray>
#include <QFile>
#include <QList>

bool LoadColumns(const QString& file, rp::TKV_GetXY& a, double from, double to) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    while (!f.atEnd()) {
        // simplified() folds runs of blanks and tabs into one space, so split() gives no empty
        // columns.
        const QList<QByteArray> p = f.readLine().simplified().split(' ');
        if (p.size() < 2) continue;
        const double x = p[0].toDouble(), y = p[1].toDouble();
        if (x >= from && x <= to) a.AddXY(x, y);
    }
    return a.Count() > 0;
}
