// Component lifetime, naming, free notification, loading and the class registry.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/classes/Classes.h"
#include "tests/platform/classes/QtPrinters.h"

namespace {

// Records its destruction (and what it saw then) in a shared log.
class TLogged : public TComponent
{
public:
    // The log is borrowed and must outlive the component, so the tests declare it before any owner
    // on the stack.
    TLogged(TComponent *AOwner, QString label, QStringList *log) : TComponent(AOwner), FLabel(label), FLog(log) {}
    // Runs ahead of the TComponent destructor, so csDestroying must have been set by then; if not,
    // the entry reads, for example, "first (unmarked)".
    ~TLogged() override
    {
        FLog->append(FLabel + (ComponentState().Contains(csDestroying) ? QString() : QStringLiteral(" (unmarked)")));
    }

private:
    QString FLabel;
    QStringList *FLog;
};

// A component that refers to another and must forget it when it goes, as data-aware controls do with their
// data source.
class TReferrer : public TComponent
{
public:
    using TComponent::TComponent;
    // Reports the reference as it stands at destruction. The pointer is only handed on, not
    // followed, and the registration with the target is not taken back here.
    ~TReferrer() override
    {
        if (OnDestroy)
            OnDestroy(FTarget);
    }
    TComponent *Target() const { return FTarget; }
    // Takes back the registration with the old target before making one with the new, so that only
    // the current target has this component on its list. Null is allowed on either side and just
    // clears the reference.
    void SetTarget(TComponent *Value)
    {
        if (FTarget)
            FTarget->RemoveFreeNotification(this);
        FTarget = Value;
        if (FTarget)
            FTarget->FreeNotification(this);
    }
    std::function<void(TComponent *targetAtDestruction)> OnDestroy;
    // Grows only when the component removed is the current target. As the reference is cleared at
    // the same time, a second notice for the same component leaves the count unchanged.
    int RemoveNotifications = 0;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Notices may concern other components too, so the reference is dropped only if it is the
        // target that goes.
        if (Operation == opRemove && AComponent == FTarget) {
            FTarget = nullptr;
            ++RemoveNotifications;
        }
    }

private:
    TComponent *FTarget = nullptr;
};

// Logs the order in which Loaded is called, and adds " reading" to the label if csReading is still
// set at that moment.
class TLoadRecorder : public TComponent
{
public:
    TLoadRecorder(TComponent *AOwner, QString label, QStringList *log) : TComponent(AOwner), FLabel(label), FLog(log) {}

protected:
    void Loaded() override
    {
        // Every component of the load is still marked loading when the first Loaded runs; csReading is over.
        FLog->append(FLabel + (ComponentState().Contains(csReading) ? QStringLiteral(" reading") : QString()));
        TComponent::Loaded();
    }

private:
    QString FLabel;
    QStringList *FLog;
};

} // namespace

TEST(ComponentLifetime, OwnedComponentsAreMarkedThenFreedLastCreatedFirst)
{
    QStringList log;
    auto *owner = new TLogged(nullptr, "owner", &log);
    new TLogged(owner, "first", &log);
    auto *second = new TLogged(owner, "second", &log);
    // Owned by second and not by owner, so it must go right after second and before first.
    new TLogged(second, "grandchild", &log);
    new TLogged(owner, "third", &log);
    // Frees the whole tree, so the test must not free the other components itself.
    owner->Free();
    // Each destructor body runs before the components it owns go, as in the class library; siblings go in
    // reverse order of creation, and all of them are marked csDestroying before the first destructor runs.
    EXPECT_EQ(log, QStringList({"owner", "third", "second", "grandchild", "first"}));
}

TEST(ComponentLifetime, AFreedComponentLeavesItsOwner)
{
    QStringList log;
    TComponent owner(nullptr);
    auto *a = new TLogged(&owner, "a", &log);
    auto *b = new TLogged(&owner, "b", &log);
    // Must also take a out of the owner's list, which moves b from index 1 to 0. Otherwise the
    // owner would free a again at the end of the test.
    a->Free();
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(b->ComponentIndex(), 0);
}

TEST(ComponentLifetime, InsertingIntoAnotherOwnerMovesTheComponent)
{
    TComponent first(nullptr);
    TComponent second(nullptr);
    auto *child = new TComponent(&first);
    child->SetName("Child");
    second.InsertComponent(child);
    EXPECT_EQ(child->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    // The name was set as "Child"; the move keeps it, and the search ignores case.
    EXPECT_EQ(second.FindComponent("child"), child);
    // Both owners go out of scope here: a component left in both lists would be freed twice.
}

TEST(ComponentLifetime, ComponentIndexOutOfRangeRaises)
{
    TComponent owner(nullptr);
    new TComponent(&owner);
    try {
        // With one component only index 0 is valid, so 1 is the first index past the end.
        owner.Components(1);
        FAIL() << "no exception";
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), "Listenindex überschreitet das Maximum (1)");
    }
}

TEST(FreeNotification, ClearsTheReferenceWhenTheTargetGoes)
{
    struct Case
    {
        const char *name;
        bool sameOwner;
    };
    const Case cases[] = {{"target of another owner", false}, {"sibling target", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TComponent form(nullptr);
        TComponent module(nullptr);
        auto *referrer = new TReferrer(&form);
        // A sibling shares the referrer's owner, while the other case has the two under different
        // owners, where the link is the one SetTarget made.
        auto *target = new TComponent(c.sameOwner ? &form : &module);
        referrer->SetTarget(target);
        target->Free();
        EXPECT_EQ(referrer->Target(), nullptr);
        EXPECT_EQ(referrer->RemoveNotifications, 1);
    }
}

TEST(FreeNotification, AReferrerThatGoesFirstIsForgottenByItsTarget)
{
    TComponent module(nullptr);
    auto *target = new TComponent(&module);
    // Has no owner, so the test frees it itself.
    auto *referrer = new TReferrer(nullptr);
    referrer->SetTarget(target);
    // TReferrer does not unregister in its destructor, so the base class has to remove it from the
    // target's list.
    referrer->Free();
    // Freeing the target must not notify the freed referrer (AddressSanitizer reports it if it does).
    target->Free();
    EXPECT_EQ(module.ComponentCount(), 0);
}

TEST(FreeNotification, SiblingsAreToldWhileTheOwnerFreesThem)
{
    // The referrer was created first, so its target is freed before it while the form goes.
    TComponent *seen = reinterpret_cast<TComponent *>(1);
    {
        TComponent form(nullptr);
        auto *referrer = new TReferrer(&form);
        auto *target = new TComponent(&form);
        referrer->SetTarget(target);
        // The destructor of form calls this at the end of the block; seen is declared outside it
        // and is still alive then.
        referrer->OnDestroy = [&seen](TComponent *t) { seen = t; };
    }
    // The start value was not null, so null proves both that the referrer's destructor ran and
    // that its reference had been cleared by then.
    EXPECT_EQ(seen, nullptr);
}

TEST(FreeNotification, RemovedNotificationIsNotSent)
{
    TComponent module(nullptr);
    auto *first = new TComponent(&module);
    auto *second = new TComponent(&module);
    // Declared after module, so it is destroyed first, while second still exists; module then
    // frees second with no referrer left.
    TReferrer referrer(nullptr);
    referrer.SetTarget(first);
    // Withdraws the registration with first before registering with second.
    referrer.SetTarget(second);
    first->Free();
    EXPECT_EQ(referrer.Target(), second);
    EXPECT_EQ(referrer.RemoveNotifications, 0);
}

// Each case renames Edit1 on a fresh form that also holds Label1, so no case depends on the one
// before.
TEST(ComponentNames, InvalidAndDuplicateNamesAreRefused)
{
    struct Case
    {
        const char *name;
        QString newName;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {"identifier", "Button2", ""},
        {"underscore start", "_tmp", ""},
        {"empty name is always allowed", "", ""},
        {"same name with other case is the same component", "EDIT1", ""},
        {"digit first", "1Button", "'1Button' ist kein gültiger Komponentenname"},
        {"blank inside", "my button", "'my button' ist kein gültiger Komponentenname"},
        {"umlaut", "Größe", "'Größe' ist kein gültiger Komponentenname"},
        {"sibling's name in other case", "label1", "Eine Komponente mit der Bezeichnung label1 existiert bereits"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TComponent form(nullptr);
        auto *label = new TComponent(&form);
        label->SetName("Label1");
        auto *edit = new TComponent(&form);
        edit->SetName("Edit1");
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(edit->SetName(c.newName));
            // Compared exactly: after "EDIT1" is accepted the name has the new spelling, not the
            // old "Edit1".
            EXPECT_EQ(edit->Name(), c.newName);
        } else {
            try {
                edit->SetName(c.newName);
                // Unlike FAIL, this does not leave the function, so the cases that follow still
                // run.
                ADD_FAILURE() << "no exception";
            } catch (const EComponentError &e) {
                EXPECT_EQ(e.Message(), c.message);
            }
            // A refused name must leave the old one in place.
            EXPECT_EQ(edit->Name(), "Edit1");
        }
    }
}

TEST(ComponentNames, FindComponentIgnoresCaseAndNeverFindsTheEmptyName)
{
    TComponent form(nullptr);
    // Its name is empty, so a search that merely compared names would return it for "".
    auto *unnamed = new TComponent(&form);
    auto *grid = new TComponent(&form);
    grid->SetName("dbgKasse");
    EXPECT_EQ(form.FindComponent("DBGKASSE"), grid);
    EXPECT_EQ(form.FindComponent(""), nullptr);
    EXPECT_EQ(form.FindComponent("missing"), nullptr);
    (void)unnamed;
}

TEST(ComponentNames, AComponentWithANameCannotJoinAnOwnerHavingIt)
{
    TComponent form(nullptr);
    auto *first = new TComponent(&form);
    first->SetName("Table1");
    // Without an owner there is no sibling to clash with, so the name is accepted until the
    // component tries to join form.
    TComponent *stray = new TComponent(nullptr);
    stray->SetName("TABLE1");
    EXPECT_THROW(form.InsertComponent(stray), EComponentError);
    // The refused insertion leaves it without an owner, so the test has to free it.
    EXPECT_EQ(stray->Owner(), nullptr);
    stray->Free();
}

TEST(ComponentLoading, LoadedRunsAfterAllComponentsExistInCreationOrder)
{
    QStringList log;
    auto *form = new TLoadRecorder(nullptr, "form", &log);
    // Called on the root alone, yet it covers components created further down: section, owned by
    // bar, is held back as well.
    form->BeginLoading();
    auto *bar = new TLoadRecorder(form, "bar", &log);
    new TLoadRecorder(bar, "section", &log);
    new TLoadRecorder(form, "button", &log);
    EXPECT_TRUE(bar->ComponentState().Contains(csLoading));
    EXPECT_TRUE(log.isEmpty());
    form->EndLoading();
    // Plain labels also show that csReading was already off at each call.
    EXPECT_EQ(log, QStringList({"form", "bar", "section", "button"}));
    EXPECT_FALSE(bar->ComponentState().Contains(csLoading));
    // A component made after loading is not loading.
    auto *late = new TComponent(form);
    EXPECT_TRUE(late->ComponentState().Empty());
    form->Free();
}

TEST(ComponentLoading, AComponentFreedDuringLoadingIsNotLoaded)
{
    QStringList log;
    TLoadRecorder form(nullptr, "form", &log);
    form.BeginLoading();
    auto *gone = new TLoadRecorder(&form, "gone", &log);
    new TLoadRecorder(&form, "kept", &log);
    // Must drop the component from those waiting for Loaded, or EndLoading would call a freed
    // object.
    gone->Free();
    form.EndLoading();
    EXPECT_EQ(log, QStringList({"form", "kept"}));
}

namespace {
class TPoint2 : public TPersistent
{
public:
    int X = 0;
    // Copies from the same class and passes any other source to the base, which raises the error.
    // A null source takes that way too, since dynamic_cast turns null into null.
    void Assign(TPersistent *Source) override
    {
        if (auto *other = dynamic_cast<TPoint2 *>(Source)) {
            X = other->X;
            return;
        }
        TPersistent::Assign(Source);
    }
};
// Has no Assign of its own, so each call goes straight to the base class.
class TOther : public TPersistent
{
};
} // namespace

TEST(Persistent, AssignBetweenUnrelatedClassesRaisesTheLibraryMessage)
{
    TPoint2 a;
    TPoint2 b;
    b.X = 7;
    a.Assign(&b);
    EXPECT_EQ(a.X, 7);
    TOther other;
    try {
        a.Assign(&other);
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "TOther kann nicht zu TPoint2 zugewiesen werden");
    }
    try {
        other.Assign(nullptr);
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "nil kann nicht zu TOther zugewiesen werden");
    }
}

namespace {
class TRegistered : public TComponent
{
public:
    using TComponent::TComponent;
};
} // namespace

TEST(ClassRegistry, CreatesByNameIgnoringCase)
{
    // The registry outlives the test, so the entry is taken out again at the end.
    RegisterClass<TRegistered>("TRegistered");
    TComponent owner(nullptr);
    TComponentClass cls = FindClass("tregistered");
    ASSERT_TRUE(cls);
    // Gives the spelling used at registration, not the one searched for.
    EXPECT_EQ(cls.Name, "TRegistered");
    TComponent *made = cls.Create(&owner);
    EXPECT_EQ(made->ClassName(), "TRegistered");
    EXPECT_EQ(made->Owner(), &owner);
    // GetClass answers an unknown name with an empty class, where FindClass raises.
    EXPECT_FALSE(GetClass("TUnknownThing"));
    try {
        FindClass("TUnknownThing");
        FAIL() << "no exception";
    } catch (const EClassNotFound &e) {
        EXPECT_EQ(e.Message(), "Klasse TUnknownThing nicht gefunden");
    }
    UnRegisterClass("TRegistered");
    EXPECT_FALSE(GetClass("TRegistered"));
}
