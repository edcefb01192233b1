// Fuzz targets that draw or read pictures need a GUI application (fonts, image formats), offscreen.
#pragma once

#include <QGuiApplication>

inline void StartGuiApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}
