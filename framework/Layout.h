#pragma once
// The stored window layout: a small text format kept in resources/ and compiled
// into the executable. Components are created in layout order while loading,
// their properties applied, event handlers bound by name, then Loaded runs.
//
//   object frmAutoRun: TfrmAutoRun
//     ClientWidth = 420
//     Font.Name = 'Tahoma'
//     Font.Style = [fsBold]
//     OnCreate = FormCreate
//     object pnlBody: TPanel
//       ...
//     end
//   end

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/SettingScope.h"

// A layout that cannot be read; the text names the line.
class ELayoutError : public Exception {
public:
    ELayoutError(int Line, const std::string& What)
        : Exception("Layout error in line " + std::to_string(Line) + ": " + What), FLine(Line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

class TLayoutValue {
public:
    enum class Kind { Integer, String, Identifier, Set, Method };

    static TLayoutValue Integer(long long v);
    static TLayoutValue String(std::string s);
    static TLayoutValue Identifier(std::string s);
    static TLayoutValue Set(std::vector<std::string> items);
    // An event handler of the root, found by the name the layout gives.
    static TLayoutValue Method(std::string name, const THandlerBase& handler);

    Kind ValueKind() const { return FKind; }
    // The handler's name as the layout gives it, for a Method.
    const std::string& MethodName() const { return FText; }
    int AsInteger() const;
    const std::string& AsString() const;
    const std::string& AsIdent() const;
    bool AsBoolean() const;
    const std::vector<std::string>& AsSet() const;
    bool Contains(const std::string& Item) const; // for sets, ignoring case
    // An identifier naming a component of the layout: Assign receives Target
    // and that component once the whole layout is read, so it may come later
    // in the layout. A name no component has, or a component Assign refuses
    // (false: of a class the property does not take), is an error on the
    // value's line.
    using TAssign = bool (*)(TComponent& Target, TComponent& Found);
    void ResolveComponent(TComponent& Target, TAssign Assign) const;
    // Hands Event the handler; raises when it is of another kind.
    template <class F> void AssignMethod(F& Event) const {
        auto* handler =
            FKind == Kind::Method ? dynamic_cast<const TEventHandler<F>*>(FMethod) : nullptr;
        if (!handler)
            MethodMismatch();
        Event = handler->Function;
    }

    // A request of ResolveComponent, kept by the reader until the end.
    struct TReference {
        int Line;
        std::string Property; // as the layout names it
        std::string Name;     // of the component
        TComponent* Target;
        TAssign Assign;
    };
    // Where ResolveComponent's requests go: the reader's list, with the line
    // and property of this value.
    void SetReferences(std::vector<TReference>* References, int Line, std::string Property) {
        FReferences = References;
        FLine = Line;
        FProperty = std::move(Property);
    }

private:
    [[noreturn]] void MethodMismatch() const;

    Kind FKind = Kind::Integer;
    long long FInt = 0;
    std::string FText;
    std::vector<std::string> FItems;
    const THandlerBase* FMethod = nullptr; // the root's, which outlives the reading
    std::vector<TReference>* FReferences = nullptr;
    int FLine = 0;
    std::string FProperty;
};

using TComponentFactory = TComponent* (*)(TComponent* Owner);

// The classes a layout may name, registered once at start-up.
void RegisterComponentClass(const std::string& ClassName, TComponentFactory Factory);
template <class T> void RegisterComponentClass(const std::string& ClassName) {
    RegisterComponentClass(ClassName,
                           [](TComponent* Owner) -> TComponent* { return new T(Owner); });
}

// Told of every nested object and every property of a layout as it is read,
// with the line it stands on: a host that judges a layout (the publisher's
// kit) learns what the reader itself takes, as it stands.
class TLayoutListener {
public:
    // Before the root's field of that name takes Object.
    virtual void ObjectRead(TComponent& Object, const std::string& ClassName, int Line) = 0;
    // After the value has reached Target.
    virtual void PropertyRead(TComponent& Target, const std::string& Property,
                              const TLayoutValue& Value, int Line) = 0;

protected:
    ~TLayoutListener() = default;
};

// Reads Text into Root: the outer object's properties go to Root itself, nested
// objects are created with Root as owner and their enclosing object as parent.
// Raises ELayoutError when the layout cannot be read.
void ReadLayout(TComponent* Root, const std::string& Text, TLayoutListener* Listener = nullptr);

// The module that layouts, pictures and icons are loaded from: the running
// program, unless a host shows the window of another launcher file (the
// publisher's kit loads the medium's launcher as data for its preview) for
// the life of a scope. A scope of nullptr names the running program.
HINSTANCE ResourceInstance();
using TResourceInstanceScope = TSettingScope<struct TResourceInstanceTag, HINSTANCE>;

// Text of an RCDATA resource of the resource module; raises when it is missing.
std::string LoadTextResource(const char* Name);

// An identifier of an enumeration's value, or of a set's member.
template <class E> struct TIdent {
    const char* Name;
    E Value;
};

[[noreturn]] void InvalidIdent(std::string_view Ident);

// The value an identifier names in a table; raises when the table has none.
template <class E> E IdentValue(std::string_view Ident, std::span<const TIdent<E>> Table) {
    for (const TIdent<E>& i : Table)
        if (SameText(Ident, i.Name))
            return i.Value;
    InvalidIdent(Ident);
}

// Matches one enumeration identifier against a table; raises when unknown.
template <class E> E IdentToEnum(const TLayoutValue& Value, std::span<const TIdent<E>> Table) {
    return IdentValue(std::string_view(Value.AsIdent()), Table);
}

// The members of a set value as bits.
template <class E> E IdentsToSet(const TLayoutValue& Value, std::span<const TIdent<E>> Table) {
    E bits{};
    for (const std::string& s : Value.AsSet())
        bits |= IdentValue(std::string_view(s), Table);
    return bits;
}

// One stored-layout property of class T: its name, and how a value of its
// kind reaches its setter. A class keeps its properties in a constant array
// and hands what it does not know to its base class.
template <class T> struct TLayoutProperty {
    const char* Name;
    void (*Apply)(T& Target, const TLayoutValue& Value);
};

// Applies Value to Target's property Name, found in Table without regard to
// case; false when Table has none of that name.
template <class T>
bool ApplyProperty(T& Target, std::span<const TLayoutProperty<std::type_identity_t<T>>> Table,
                   const std::string& Name, const TLayoutValue& Value) {
    for (const TLayoutProperty<T>& p : Table)
        if (SameText(Name, p.Name)) {
            p.Apply(Target, Value);
            return true;
        }
    return false;
}

// The value kinds. Set is the setter: a member function of T, or a function
// taking the target and the value; tables of identifiers are constant arrays.
template <class T, auto Set> constexpr TLayoutProperty<T> IntegerProperty(const char* Name) {
    return {Name,
            [](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, V.AsInteger()); }};
}
template <class T, auto Set> constexpr TLayoutProperty<T> BooleanProperty(const char* Name) {
    return {Name,
            [](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, V.AsBoolean()); }};
}
template <class T, auto Set> constexpr TLayoutProperty<T> TextProperty(const char* Name) {
    return {Name, [](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, V.AsString()); }};
}
template <class T, auto Set, const auto& Idents>
constexpr TLayoutProperty<T> EnumProperty(const char* Name) {
    return {Name, [](T& Target, const TLayoutValue& V) {
                using E = decltype(Idents[0].Value);
                std::invoke(Set, Target, IdentToEnum<E>(V, Idents));
            }};
}
// A set of flags, each named by an identifier.
template <class T, auto Set, const auto& Idents>
constexpr TLayoutProperty<T> FlagsProperty(const char* Name) {
    return {Name, [](T& Target, const TLayoutValue& V) {
                using E = decltype(Idents[0].Value);
                std::invoke(Set, Target, IdentsToSet<E>(V, Idents));
            }};
}
// Another component of the layout, named by its identifier, of class C; the
// setter receives it once the whole layout is read.
template <class T, class C, auto Set>
constexpr TLayoutProperty<T> ComponentProperty(const char* Name) {
    return {Name, [](T& Target, const TLayoutValue& V) {
                V.ResolveComponent(Target, [](TComponent& Owner, TComponent& Found) {
                    auto* c = dynamic_cast<C*>(&Found);
                    if (c)
                        std::invoke(Set, static_cast<T&>(Owner), c);
                    return c != nullptr;
                });
            }};
}
// An event: the root's handler of the name the layout gives goes to Field.
template <class T, auto Field> constexpr TLayoutProperty<T> EventProperty(const char* Name) {
    return {Name, [](T& Target, const TLayoutValue& V) { V.AssignMethod(Target.*Field); }};
}
