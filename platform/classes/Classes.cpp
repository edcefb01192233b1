// The object model: class names from the type information, assignment errors, component ownership and
// notification, and the class registry.
#include "platform/classes/Classes.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/classes/Messages.h"
#include "platform/rtl/ErrorTexts.h"

// Asks for the dynamic type, so a derived object answers its own class. While a constructor or
// destructor runs, the answer is the class whose body is running.
QString TObject::ClassName() const
{
    const char *mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // Classes inside a namespace or nested in another class answer their own name, as in the class library.
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    // A template name is left whole, because the last "::" may lie inside its arguments:
    // "TList<ns::TItem>" would be cut to "TItem>".
    if (scope >= 0 && !name.contains(QLatin1Char('<')))
        name = name.mid(scope + 2);
    return name;
}

// Compares with the object's own class only; the name of an ancestor does not match.
bool TObject::ClassNameIs(const QString &Name) const
{
    return ClassName().compare(Name, Qt::CaseInsensitive) == 0;
}

void TObject::Dispatch(TMessage &Message)
{
    DefaultHandler(Message);
}

void TObject::DefaultHandler(TMessage &) {}

void TObject::Free()
{
    delete this;
}

// The source is asked to write itself into this object, so either side can know the conversion:
// the target by overriding Assign, the source by overriding AssignTo. A null source ends in the
// error that names "nil".
void TPersistent::Assign(TPersistent *Source)
{
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

// Reached when neither class handled the pair. The error is raised on Dest so that the message
// names source and target in the right roles.
void TPersistent::AssignTo(TPersistent *Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent *Source)
{
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(SAssignError.arg(sourceName, ClassName()));
}

// Only ASCII letters, digits and the underscore pass: "Kasse_1" is valid, while "1Kasse",
// "Prüfung" and the empty string are not.
bool IsValidIdent(const QString &Ident)
{
    if (Ident.isEmpty())
        return false;
    auto alpha = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               c == QLatin1Char('_');
    };
    if (!alpha(Ident[0]))
        return false;
    for (QChar c : Ident)
        if (!alpha(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    return true;
}

namespace {
// Component names are identifiers: ASCII case folding is the class library's comparison for them.
bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// The flags are taken over before InsertComponent, so whoever receives the owner's opInsert
// already sees the newcomer as loading or designing.
TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner) {
        // A component created while its owner is being read is part of the same load.
        if (AOwner->FComponentState.Contains(csReading)) {
            FComponentState.Include(csLoading);
            FComponentState.Include(csReading);
            // Nested owners share the topmost root: if B loads under A, a component created with
            // owner B also joins A's list, and one EndLoading on A finishes them all.
            FLoadingRoot = AOwner->FLoadingRoot ? AOwner->FLoadingRoot : AOwner;
            FLoadingRoot->FLoadingList.push_back(this);
        }
        if (AOwner->FComponentState.Contains(csDesigning))
            FComponentState.Include(csDesigning);
        AOwner->InsertComponent(this);
    }
}

// The order matters: partners hear first, then the owned components go, then the owner is left,
// and last the loading lists are cleared of this object. Derived parts are already gone, so
// virtual calls on this object reach only the versions here.
TComponent::~TComponent()
{
    Destroying();
    // Partners are told from the last registered to the first; each notification removes the partner from our
    // list (the base Notification calls RemoveFreeNotification), and the guard keeps a partner that does not
    // call the inherited Notification from looping forever.
    while (!FFreeNotifies.empty()) {
        TComponent *partner = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The partner's entry for us goes before it is told, so its list holds no pointer to a
        // dying object even if its override skips the inherited call.
        partner->RemoveNotification(this);
        partner->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
    AfterLoadingRootGone();
    // Otherwise the root's EndLoading would call Loaded on a freed component.
    if (FLoadingRoot) {
        auto &list = FLoadingRoot->FLoadingList;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::AfterLoadingRootGone()
{
    // Components still waiting for our EndLoading must not point to us any more.
    for (TComponent *component : FLoadingList)
        component->FLoadingRoot = nullptr;
    FLoadingList.clear();
}

// Marks the whole tree as csDestroying while the derived parts still exist; the destructor's own
// call to Destroying then returns at once.
void TComponent::Free()
{
    Destroying();
    delete this;
}

TComponent *TComponent::Components(Integer Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(SListIndexError.arg(Index));
    return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto &list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

// Value is the position after the move, clamped to the list: in A, B, C, D, moving A to 2 gives B,
// C, A, D. Without an owner nothing happens.
void TComponent::SetComponentIndex(Integer Value)
{
    if (!FOwner)
        return;
    auto &list = FOwner->FComponents;
    const Integer current = ComponentIndex();
    if (current < 0)
        return;
    const Integer count = static_cast<Integer>(list.size());
    Value = std::clamp(Value, 0, count - 1);
    if (Value == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
}

// Searches direct children only. An empty name finds nothing, so any number of unnamed components
// can share an owner.
TComponent *TComponent::FindComponent(const QString &AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (TComponent *component : FComponents)
        if (SameName(component->FName, AName))
            return component;
    return nullptr;
}

// All checks come before ChangeName, so a refused name leaves the old one in place. A component
// without an owner checks the new name against the components it owns itself.
void TComponent::SetName(const QString &NewName)
{
    if (FName == NewName)
        return;
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(SInvalidName.arg(NewName));
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    ChangeName(NewName);
}

void TComponent::ValidateRename(TComponent *AComponent, const QString &CurName, const QString &NewName)
{
    // A change of case only is no clash with oneself.
    if (AComponent && SameName(CurName, NewName))
        return;
    TComponent *existing = FindComponent(NewName);
    if (existing && existing != AComponent)
        throw EComponentError(SDuplicateName.arg(NewName));
}

void TComponent::ValidateContainer(TComponent *) {}

// The checks that can raise run before the old owner is touched, so a refused component stays
// where it was. The notification follows the insertion, so the newcomer is among the receivers.
void TComponent::InsertComponent(TComponent *AComponent)
{
    if (!AComponent || AComponent->FOwner == this)
        return;
    AComponent->ValidateContainer(this);
    ValidateRename(AComponent, QString(), AComponent->FName);
    // A component has one owner: moving it must not leave it in the old owner's list, or both would free it.
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

// Notifies while the component is still in the list, so it hears of its own removal as well as its
// siblings do.
void TComponent::RemoveComponent(TComponent *AComponent)
{
    if (!AComponent || AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent *AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent *AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

// Takes the last component anew on each turn, since freeing one may remove others. Each is
// detached before Free, so its destructor finds no owner and does not call back into this list.
void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent *instance = FComponents.back();
        // Siblings that asked to hear of this one are told through the owner; the rest leave quietly, since
        // everything the owner holds is going anyway.
        if (instance->FComponentState.Contains(csFreeNotification))
            RemoveComponent(instance);
        else
            Remove(instance);
        instance->Free();
    }
}

void TComponent::Destroying()
{
    // The flag stops repeated walks down the same tree.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent *component : FComponents)
        component->Destroying();
}

// Passes the event down the whole tree, as each owned component repeats the walk for its own
// children.
void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // By index and re-checking the count: a receiver may free components while we walk.
    for (size_t i = 0; i < FComponents.size(); ++i)
        FComponents[i]->Notification(AComponent, Operation);
}

// Asks that AComponent be told when this component goes. Siblings under one owner need no list
// entry, because the owner's notification reaches them. Otherwise both sides record each other, so
// whichever dies first can remove itself from the other's list.
void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
            FFreeNotifies.push_back(AComponent);
        if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
            AComponent->FFreeNotifies.end())
            AComponent->FFreeNotifies.push_back(this);
    }
    // DestroyComponents reads this flag to decide whether siblings must be told.
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent *AComponent)
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

// An override has to call this version, or csLoading stays set.
void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::BeginLoading()
{
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
}

// The root's Loaded runs first, then the others in the order they joined the load. csReading is
// cleared on all of them beforehand, so no Loaded handler meets a component of this load that is
// still reading.
void TComponent::EndLoading()
{
    std::vector<TComponent *> loaded;
    // Emptying the member list first keeps the walk below independent of changes the Loaded
    // handlers make to it.
    loaded.swap(FLoadingList);
    FComponentState.Exclude(csReading);
    for (TComponent *component : loaded) {
        component->FComponentState.Exclude(csReading);
        component->FLoadingRoot = nullptr;
    }
    Loaded();
    for (TComponent *component : loaded)
        component->Loaded();
}

// With SetChildren the whole tree below follows, not just the direct children.
void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent *component : FComponents)
            component->SetDesigning(Value, true);
}

namespace {
struct ClassRegistry
{
    // Guards Classes; registering, removing and looking up each hold it for the whole access.
    QMutex Lock;
    QHash<QString, TComponentClass> Classes; // keyed by the upper-cased name
};

ClassRegistry &Registry()
{
    // Created on first use, so registrations made by static initialisers in other files find it
    // ready.
    static ClassRegistry registry;
    return registry;
}
} // namespace

// The first registration of a name wins: after "TEdit", a later "TEDIT" is ignored. The entry
// keeps the spelling it was registered with.
void RegisterClass(const QString &ClassName, TComponentFactory Factory)
{
    auto &registry = Registry();
    QMutexLocker locker(&registry.Lock);
    const QString key = ClassName.toUpper();
    if (!registry.Classes.contains(key))
        registry.Classes.insert(key, TComponentClass{ClassName, std::move(Factory)});
}

void UnRegisterClass(const QString &ClassName)
{
    auto &registry = Registry();
    QMutexLocker locker(&registry.Lock);
    registry.Classes.remove(ClassName.toUpper());
}

// Returns a copy, which stays usable after the lock is released. An unknown name gives an empty
// entry, which FindClass turns into EClassNotFound.
TComponentClass GetClass(const QString &ClassName)
{
    auto &registry = Registry();
    QMutexLocker locker(&registry.Lock);
    return registry.Classes.value(ClassName.toUpper());
}

TComponentClass FindClass(const QString &ClassName)
{
    TComponentClass result = GetClass(ClassName);
    if (!result)
        throw EClassNotFound(SClassNotFound.arg(ClassName));
    return result;
}
