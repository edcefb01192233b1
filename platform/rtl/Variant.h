// The class library's Variant as this program passes values with it (the drop-down editors hand their values
// to and from their popups this way). A Variant is a QVariant with one fixed mapping: Null, "no value", is the
// invalid QVariant, the same value the data layer reads for a NULL field; Empty, "never assigned", is a
// QVariant holding TVarEmpty; every other value is held as itself.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

struct TVarEmpty
{
    friend bool operator==(TVarEmpty, TVarEmpty) { return true; }
};

using Variant = QVariant;

inline Variant VarNull()
{
    return Variant();
}
inline Variant VarEmpty()
{
    return Variant::fromValue(TVarEmpty{});
}
inline bool VarIsNull(const Variant &V)
{
    return !V.isValid();
}
inline bool VarIsEmpty(const Variant &V)
{
    return V.metaType() == QMetaType::fromType<TVarEmpty>();
}
// Null or Empty: the checks that treat "nothing" alike.
inline bool VarIsClear(const Variant &V)
{
    return VarIsNull(V) || VarIsEmpty(V);
}
// The value as a string; Null and Empty give the empty string.
inline QString VarToStr(const Variant &V)
{
    return VarIsClear(V) ? QString() : V.toString();
}
