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
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"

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
    template <class F> F AsMethod() const {
        if (FKind == Kind::Method)
            if (auto f = std::any_cast<F>(&FMethod))
                return *f;
        throw Exception("Event handler " + FText + " does not fit its event");
    }

private:
    Kind FKind = Kind::Integer;
    long long FInt = 0;
    std::string FText;
    std::vector<std::string> FItems;
    std::any FMethod;
};

using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;

// The classes a layout may name, registered once at start-up.
void RegisterComponentClass(const std::string& ClassName, TComponentFactory Factory);
template <class T> void RegisterComponentClass(const std::string& ClassName) {
    RegisterComponentClass(ClassName, [](TComponent* Owner) { return new T(Owner); });
}

// Reads Text into Root: the outer object's properties go to Root itself, nested
// objects are created with Root as owner and their enclosing object as parent.
// Raises Exception with the line number when the layout cannot be read.
void ReadLayout(TComponent* Root, const std::string& Text);

// The module that layouts, pictures and icons are loaded from: the running
// program, unless a host shows the window of another launcher file (the
// publisher's kit loads the medium's launcher as data for its preview).
HINSTANCE ResourceInstance();
void SetResourceInstance(HINSTANCE Instance);

// Text of an RCDATA resource of the resource module; raises when it is missing.
std::string LoadTextResource(const char* Name);

// Matches one enumeration identifier against a table; raises when unknown.
template <class E>
E IdentToEnum(const TLayoutValue& Value, std::initializer_list<std::pair<const char*, E>> Table) {
    for (auto& [name, e] : Table)
        if (SameText(Value.AsIdent(), name))
            return e;
    throw Exception("Invalid property value " + Value.AsIdent());
}
