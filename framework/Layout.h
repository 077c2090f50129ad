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

#include <any>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"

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
    static TLayoutValue Method(std::string name, std::any handler);

    Kind ValueKind() const { return FKind; }
    int AsInteger() const;
    const std::string& AsString() const;
    const std::string& AsIdent() const;
    bool AsBoolean() const;
    const std::vector<std::string>& AsSet() const;
    bool Contains(const std::string& Item) const; // for sets, ignoring case
    // An identifier naming a component of the layout: Apply receives that
    // component once the whole layout is read, so it may come later in the
    // layout; a name no component has is an error on the value's line.
    void ResolveComponent(std::function<void(TComponent* Found)> Apply) const;
    template <class F> F AsMethod() const {
        if (FKind == Kind::Method)
            if (auto f = std::any_cast<F>(&FMethod))
                return *f;
        throw Exception("Event handler " + FText + " does not fit its event");
    }

    // How the reader keeps ResolveComponent's requests until the end.
    using TDeferral =
        std::function<void(const std::string& Name, std::function<void(TComponent*)> Apply)>;
    void SetDeferral(TDeferral Deferral) { FDeferral = std::move(Deferral); }

private:
    Kind FKind = Kind::Integer;
    long long FInt = 0;
    std::string FText;
    std::vector<std::string> FItems;
    std::any FMethod;
    TDeferral FDeferral;
};

using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;

// The classes a layout may name, registered once at start-up.
void RegisterComponentClass(const std::string& ClassName, TComponentFactory Factory);
template <class T> void RegisterComponentClass(const std::string& ClassName) {
    RegisterComponentClass(ClassName, [](TComponent* Owner) { return new T(Owner); });
}

// Reads Text into Root: the outer object's properties go to Root itself, nested
// objects are created with Root as owner and their enclosing object as parent.
// Raises ELayoutError when the layout cannot be read.
void ReadLayout(TComponent* Root, const std::string& Text);

// The module that layouts, pictures and icons are loaded from: the running
// program, unless a host shows the window of another launcher file (the
// publisher's kit loads the medium's launcher as data for its preview).
HINSTANCE ResourceInstance();
void SetResourceInstance(HINSTANCE Instance);

// Text of an RCDATA resource of the resource module; raises when it is missing.
std::string LoadTextResource(const char* Name);

// The identifiers of an enumeration's values, or of a set's members.
template <class E> using TIdentTable = std::vector<std::pair<const char*, E>>;

// Matches one enumeration identifier against a table; raises when unknown.
template <class E> E IdentToEnum(const TLayoutValue& Value, const TIdentTable<E>& Table) {
    for (auto& [name, e] : Table)
        if (SameText(Value.AsIdent(), name))
            return e;
    throw Exception("Invalid property value " + Value.AsIdent());
}

// The members of a set value as bits.
template <class E> E IdentsToSet(const TLayoutValue& Value, const TIdentTable<E>& Table) {
    E bits{};
    for (const std::string& s : Value.AsSet())
        bits |= IdentToEnum(TLayoutValue::Identifier(s), Table);
    return bits;
}

// One stored-layout property of class T: its name, and how a value of its
// kind reaches its setter.
template <class T> struct TLayoutProperty {
    const char* Name;
    std::function<void(T& Target, const TLayoutValue& Value)> Apply;
};

// A class's stored-layout properties, found by name without regard to case.
// Each class keeps one, and hands what it does not know to its base class.
template <class T> class TPropertyTable {
public:
    TPropertyTable(std::initializer_list<TLayoutProperty<T>> Properties)
        : FProperties(Properties) {}
    // Applies Value to Target's property Name; false when T has none of that name.
    bool Apply(T& Target, const std::string& Name, const TLayoutValue& Value) const {
        for (const TLayoutProperty<T>& p : FProperties)
            if (SameText(Name, p.Name)) {
                p.Apply(Target, Value);
                return true;
            }
        return false;
    }

private:
    std::vector<TLayoutProperty<T>> FProperties;
};

// The value kinds. Set is the setter: a member function of T, or anything
// callable with the target and the value.
template <class T, class S> TLayoutProperty<T> IntegerProperty(const char* Name, S Set) {
    return {Name,
            [Set](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, V.AsInteger()); }};
}
template <class T, class S> TLayoutProperty<T> BooleanProperty(const char* Name, S Set) {
    return {Name,
            [Set](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, V.AsBoolean()); }};
}
template <class T, class S> TLayoutProperty<T> TextProperty(const char* Name, S Set) {
    return {Name,
            [Set](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, V.AsString()); }};
}
template <class T, class E, class S>
TLayoutProperty<T> EnumProperty(const char* Name, S Set, TIdentTable<E> Idents) {
    return {Name, [Set, Idents](T& Target, const TLayoutValue& V) {
                std::invoke(Set, Target, IdentToEnum(V, Idents));
            }};
}
// A set of flags, each named by an identifier.
template <class T, class E, class S>
TLayoutProperty<T> FlagsProperty(const char* Name, S Set, TIdentTable<E> Idents) {
    return {Name, [Set, Idents](T& Target, const TLayoutValue& V) {
                std::invoke(Set, Target, IdentsToSet(V, Idents));
            }};
}
// Another component of the layout, named by its identifier, of class C; the
// setter receives it once the whole layout is read.
template <class T, class C, class S> TLayoutProperty<T> ComponentProperty(const char* Name, S Set) {
    return {Name, [Set, Name](T& Target, const TLayoutValue& V) {
                V.ResolveComponent([&Target, Set, Name](TComponent* Found) {
                    auto* c = dynamic_cast<C*>(Found);
                    if (!c)
                        throw Exception("Component " + Found->Name() + " cannot be the " + Name +
                                        " of " + Target.Name());
                    std::invoke(Set, Target, c);
                });
            }};
}
// An event: the root's handler of the name the layout gives goes to Field.
template <class T, class Event>
TLayoutProperty<T> EventProperty(const char* Name, Event T::*Field) {
    return {Name,
            [Field](T& Target, const TLayoutValue& V) { Target.*Field = V.AsMethod<Event>(); }};
}
