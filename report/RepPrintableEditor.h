// The design-time editor a printable names; the base edits nothing.
#pragma once

#include "platform/graphics/Graphics.h"

#include <QString>

class TRepPrintable;

class TRepPrintableEditor
{
public:
    explicit TRepPrintableEditor(TRepPrintable *Printable) : FPrintable(Printable) {}
    virtual ~TRepPrintableEditor() = default;
    TRepPrintable *Printable() const { return FPrintable; }

    virtual TColor Color() const { return 0; }
    virtual TFont *Font() const { return nullptr; }
    virtual QString PrintableClass() const { return QStringLiteral("TRepPrintable"); }
    virtual void Value(QString &S) const { S.clear(); }
    virtual void ShortName(QString &S) const { S.clear(); }
    virtual void Description(QString &S) const { S.clear(); }
    // True when the user confirmed a change.
    virtual bool Edit() { return false; }
    virtual TRepPrintableEditor *Editor() { return this; }

private:
    TRepPrintable *FPrintable;
};
