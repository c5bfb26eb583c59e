/*
 * Carries out the Desktop interface with Qt: questions run as modal boxes whose button becomes the
 * answer, and the colour and font choosers change the caller's value only when the user accepts.
 */
#pragma once

#include "ui/Desktop.h"

// The real desktop: Qt's screens and dialogs.
class QtDesktop : public Desktop
{
public:
    QSize screenSize() const override;
    void message(QWidget *parent, const QString &text) override;
    Answer confirm(QWidget *parent, const QString &title, const QString &text) override;
    bool ask(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool chooseColor(QWidget *parent, TColor &color) override;
    bool chooseFont(QWidget *parent, FontChoice &font) override;
    void showHelp(QWidget *owner, const QString &file, int topic) override;
    void showModal(QWidget *window) override;
};
