// The object model of the class library: TObject, TPersistent, TComponent with ownership and free
// notification, and the registry that creates classes by name.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

struct TMessage;

using TNotifyEvent = std::function<void(class TObject *Sender)>;

// Text alignment, shared by fields and the controls that show them.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TObject
{
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;

    // The name of the most derived class ("TComponent", "TStringList"), read from the type information.
    QString ClassName() const;
    bool ClassNameIs(const QString &Name) const;

    // Message dispatch for objects that handle messages by number: an override switches on Msg, handles what
    // it knows and passes everything else to the inherited Dispatch, which ends in DefaultHandler.
    virtual void Dispatch(TMessage &Message);
    virtual void DefaultHandler(TMessage &Message);

    // Deleting through Free() lets a component announce its destruction before any destructor runs.
    virtual void Free();
};

class TPersistent : public TObject
{
public:
    // Copies Source into this object. The base asks Source to assign itself (AssignTo); when neither side knows
    // the other, EConvertError "Cannot assign a <source class> to a <destination class>" is raised. A null
    // Source names "nil".
    virtual void Assign(TPersistent *Source);

protected:
    virtual void AssignTo(TPersistent *Dest);
    [[noreturn]] void AssignError(TPersistent *Source);
    // The object this one belongs to (for collections and nested properties); null by default.
    virtual TPersistent *GetOwner() { return nullptr; }
};

enum TComponentStateItem : unsigned {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};

using TComponentState = TEnumSet<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

// Components own the components created with them as owner and free them, last created first, when they go.
// Destroy a component with Free() (or delete): Destroying() marks it and everything it owns with csDestroying,
// then the free-notification partners are told (Notification with opRemove), the owned components are freed in
// reverse order of creation, and the component leaves its owner.
//
// C++ differs from the class library in one point: while a component is constructed or destroyed, its dynamic
// type is TComponent. Notification receivers compare pointers (as the class library's code does) and do not
// cast the component passed with opInsert or opRemove.
class TComponent : public TPersistent
{
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;

    void Free() override;

    TComponent *Owner() const { return FOwner; }
    const QString &Name() const { return FName; }
    // Raises EComponentError "'<name>' is not a valid component name" for a name that is not an identifier and
    // "A component named <name> already exists" when a component of the same owner has it (case-insensitive).
    virtual void SetName(const QString &NewName);
    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }

    Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    // Raises EListError "List index out of bounds (<i>)" for a bad index.
    TComponent *Components(Integer Index) const;
    Integer ComponentIndex() const;
    void SetComponentIndex(Integer Value);
    // Case-insensitive; null for an empty name or when no owned component has it.
    TComponent *FindComponent(const QString &AName) const;

    TComponentState ComponentState() const { return FComponentState; }

    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);
    // Frees every owned component, last created first.
    void DestroyComponents();
    void Destroying();

    // Asks that AComponent be told (Notification with opRemove) when this component is freed: a component that
    // refers to another calls Other->FreeNotification(this). Within one owner the owner's notification reaches
    // every sibling anyway, also while the owner frees its components; across owners both sides remember each
    // other so that whichever goes first tells the other.
    void FreeNotification(TComponent *AComponent);
    void RemoveFreeNotification(TComponent *AComponent);

    // Building a form or data module in code, as the class library's reader does: BeginLoading puts this
    // component in csLoading and csReading; every component created while its owner is reading starts in the same
    // state and is remembered. EndLoading clears csReading everywhere and calls Loaded on this component and then
    // on the remembered ones in creation order; Loaded removes csLoading.
    void BeginLoading();
    void EndLoading();

    void Updating() { FComponentState.Include(csUpdating); }
    void Updated() { FComponentState.Exclude(csUpdating); }
    void SetDesigning(bool Value, bool SetChildren = true);

protected:
    virtual void Loaded();
    // The base removes AComponent from the free-notification partners on opRemove and passes the notification
    // to every owned component. Overrides call it.
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent *AComponent, const QString &CurName, const QString &NewName);
    virtual void ValidateContainer(TComponent *AComponent);
    virtual void ChangeName(const QString &NewName) { FName = NewName; }

private:
    void Insert(TComponent *AComponent);
    void Remove(TComponent *AComponent);
    void RemoveNotification(TComponent *AComponent);
    void AfterLoadingRootGone();

    TComponent *FOwner = nullptr;
    QString FName;
    Integer FTag = 0;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
    TComponentState FComponentState;
    // While loading: the component whose EndLoading will call our Loaded, and (on that root) the list in
    // creation order.
    TComponent *FLoadingRoot = nullptr;
    std::vector<TComponent *> FLoadingList;
};

// True when Ident is a Pascal identifier: a letter or "_" followed by letters, digits and "_" (ASCII).
bool IsValidIdent(const QString &Ident);

// The class registry: classes that are created by name (reports, series, export filters) register a factory.
using TComponentFactory = std::function<TComponent *(TComponent *AOwner)>;

struct TComponentClass
{
    QString Name;
    TComponentFactory Create;
    explicit operator bool() const { return static_cast<bool>(Create); }
};

// Registers a factory under a class name (case-insensitive). A name registered again keeps its first factory.
void RegisterClass(const QString &ClassName, TComponentFactory Factory);
template <class T> void RegisterClass(const QString &ClassName)
{
    RegisterClass(ClassName, [](TComponent *AOwner) -> TComponent * { return new T(AOwner); });
}
void UnRegisterClass(const QString &ClassName);
// An empty TComponentClass when the name is not registered.
TComponentClass GetClass(const QString &ClassName);
// Raises EClassNotFound "Class <name> not found" when the name is not registered.
TComponentClass FindClass(const QString &ClassName);

KB_DECLARE_EXCEPTION(EFilerError, EStreamError)
KB_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
