#include "TfmOrvo.h"

#include "controls/TDice.h"
#include "game/RandomDiceRoller.h"
#include "ui/Announcer.h"
#include "ui/BevelPanel.h"
#include "ui/Desktop.h"

#include <QAction>

// The craps game: the dice, the game panel and the bankroll.

void TfmOrvo::setDiceRoller(std::unique_ptr<DiceRoller> roller)
{
    m_dice = std::move(roller);
}

void TfmOrvo::resetGame()
{
    Game.reset();
    // A positive bankroll carries over; an absent one (-1) starts at 500. The bet becomes 100
    // whatever was loaded.
    if (Stored.Total <= 0)
        Stored.Total = 500;
    Craps1->setChecked(false);
    Dice1->hide();
    Dice2->hide();
    Panel2->hide();
    m_dice->seed();
    Stored.Bet = 100;
}

void TfmOrvo::Craps1Click()
{
    if (Craps1->isChecked()) {
        // setChecked does not emit triggered, so this handler is not entered again.
        Craps1->setChecked(false);
        Dice1->hide();
        Dice2->hide();
        Panel2->hide();
    } else {
        Craps1->setChecked(true);
        Dice1->show();
        Dice2->show();
        Panel2->show();
        Panel2->setText(QStringLiteral(" Total ") + QString::number(Stored.Total));
    }
    repaint();
}

void TfmOrvo::Dice1Click()
{
    if (!Craps1->isChecked())
        return; // the dice roll only while the game is on
    const int d1 = m_dice->roll();
    const int d2 = m_dice->roll();
    Dice1->setValue(d1);
    Dice2->setValue(d2);
    // Said as one: the faces, the game's word on them, a new bankroll.
    Announcer::say(this, tr("%1 and %2").arg(d1).arg(d2));
    const qint64 before = Stored.Total;
    Panel1->setText(Game.roll(d1, d2, Stored.Total, Stored.Bet));
    Panel2->setText(CrapsGame::totalText(Stored.Total));
    if (Stored.Total != before)
        Announcer::say(this, Panel2->text());
    if (Stored.Total < 0) {
        m_desktop.message(this, CrapsGame::BrokeText);
        Stored.Total = 500;
    }
}
