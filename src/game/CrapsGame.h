#pragma once

#include <QString>

// The rules of craps as the main window plays them, without any widget: the
// round in progress, and what a roll does to it and to the bankroll.
class CrapsGame
{
public:
    qint32 RollCount = 0; // rolls of the round; 0: the next is a come-out roll
    qint32 Point = 0;

    static inline const QString BrokeText = QStringLiteral(
        "You went broke. Fortunately there is a pawn shop nearby and you sell your watch");

    // Forgets a round in progress.
    void reset() { RollCount = 0; }

    // Plays a roll of d1 and d2 for `bet`, settling into `total`; returns the
    // status text.
    QString roll(int d1, int d2, qint32 &total, qint32 bet);

    static QString totalText(qint32 total) { return QStringLiteral("Total ") + QString::number(total); }
};
