// Small helpers for driving the control layer the way Qt delivers user input.
#pragma once

#include "platform/controls/Forms.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace controltest {

// A form of 400 x 300 at (50, 50) for one test, freed after it; log collects what the test writes down.
class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = new TForm(nullptr);
        form->SetBounds(50, 50, 400, 300);
    }
    void TearDown() override
    {
        if (form)
            form->Free();
        Application->ProcessMessages();
    }
    void Show()
    {
        form->Show();
        Application->ProcessMessages();
    }
    TForm *form = nullptr;
    QStringList log;
};

// What the screen shows of the control's window now (not what a new paint would draw): stale pixels stay.
inline QImage OnScreen(TWinControl *control)
{
    QWidget *widget = control->Widget();
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage window = widget->screen()->grabWindow(widget->window()->winId()).toImage();
    return window.copy(QRect(origin, widget->size())).convertToFormat(QImage::Format_RGB32);
}

inline void SendKey(TWinControl *control, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text,
                    bool autoRepeat = false)
{
    QKeyEvent event(type, key, mods, text, autoRepeat);
    QApplication::sendEvent(control->Widget(), &event);
}

// A key pressed and released once.
inline void TypeKey(TWinControl *control, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString &text = QString())
{
    SendKey(control, QEvent::KeyPress, key, mods, text);
    SendKey(control, QEvent::KeyRelease, key, mods, text);
}

inline void SendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QPointF local(pos);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void ClickAt(QWidget *widget, QPoint pos)
{
    SendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

} // namespace controltest
