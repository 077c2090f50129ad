/*
 * Reads a stored layout into a root component and its nested components. Next is a
 * one-token-lookahead scanner that yields names, integers, quoted strings and single-character
 * symbols. ReadRoot and ReadBody apply each property through SetProperty, and ReadObject creates
 * nested objects from the class registry. References to components by name are queued in
 * FReferences and resolved only after the whole text has been read. Loaded then runs on every
 * component in creation order. TLayoutValue carries one parsed value, and its As accessors raise
 * when the value is of another kind.
 */
#include "framework/Layout.h"

#include <windows.h>

#include <cctype>

namespace {

// The registered classes, a handful.
struct TRegisteredClass {
    std::string Name;
    TComponentFactory Factory;
};
// Filled by RegisterComponentClass and searched by ReadObject.
std::vector<TRegisteredClass> Registry;

// A linear search with an exact, case-sensitive match on the class name.
TRegisteredClass* FindClass(const std::string& ClassName) {
    for (TRegisteredClass& c : Registry)
        if (c.Name == ClassName)
            return &c;
    return nullptr;
}

// The number that the digits Text[From, To) of Base (10 or 16) give. At most
// ten digits: it fits.
long long NumberOf(const std::string& Text, size_t From, size_t To, int Base) {
    long long value = 0;
    for (size_t i = From; i < To; ++i) {
        const unsigned char c = Text[i];
        // Hex letters of either case become 10 to 15. For example, "1F" in base 16 gives 1, then
        // 1×16+15 = 31.
        value = value * Base + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
}

struct Token {
    enum Kind { End, Name, Integer, String, Symbol } kind = End;
    std::string text;
    long long value = 0;
    int line = 0;
};

class Parser {
public:
    // FText is a reference, so Text must outlive the parser. Calling Next here loads the first
    // token before any Expect looks at it.
    Parser(TComponent* root, const std::string& text, TLayoutListener* listener)
        : FRoot(root), FText(text), FListener(listener) {
        Next();
    }

    void ReadRoot() {
        ExpectName("object");
        FRoot->SetName(ExpectNameToken());
        Expect(':');
        // The root's class name is read but not checked against anything.
        ExpectNameToken();
        // Loading starts before any property arrives, as it does for nested objects in ReadObject.
        FRoot->BeginLoading();
        FLoaded.push_back(FRoot);
        ReadBody(FRoot);
        if (FTok.kind != Token::End)
            Fail("text after the end of the layout");
        // Deferred to this point so that a property may name a component declared later in the
        // layout.
        ResolveComponents();
        for (TComponent* c : FLoaded)
            c->Loaded();
    }

private:
    // The references to components by name, applied once every component exists.
    void ResolveComponents() {
        for (TLayoutValue::TReference& r : FReferences) {
            // The root is matched by its own name, without regard to case. Every other name is
            // looked up among the root's components.
            TComponent* c = SameText(r.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(r.Name);
            if (!c)
                Fail(r.Line, "unknown component " + r.Name);
            bool taken;
            try {
                taken = r.Assign(*r.Target, *c);
            } catch (const ELayoutError&) {
                throw;
            } catch (const Exception& e) {
                Fail(r.Line, e.Message());
            }
            if (!taken)
                Fail(r.Line, "Component " + c->Name() + " cannot be the " + r.Property + " of " +
                                 r.Target->Name());
        }
    }

    [[noreturn]] void Fail(const std::string& what) { Fail(FTok.line, what); }
    [[noreturn]] void Fail(int line, const std::string& what) { throw ELayoutError(line, what); }

    void ReadBody(TComponent* target) {
        for (;;) {
            if (FTok.kind == Token::End)
                Fail("missing end");
            // Closes the current object, so the recursion returns to the enclosing ReadBody.
            if (IsName("end")) {
                Next();
                return;
            }
            if (IsName("object")) {
                Next();
                ReadObject(target);
                continue;
            }
            // Saved before the property name is consumed, because errors raised after the value is
            // read must point at the property's line.
            int line = FTok.line;
            std::string prop = ExpectNameToken();
            Expect('=');
            TLayoutValue value = ReadValue(prop);
            try {
                // Name is handled here rather than by SetProperty, and it takes a string value.
                if (SameText(prop, "Name"))
                    target->SetName(value.AsString());
                else if (!target->SetProperty(prop, value))
                    Fail(line, "unknown property " + prop + " of " + target->Name());
                // The listener hears only of properties that reached the target without raising.
                if (FListener)
                    FListener->PropertyRead(*target, prop, value, line);
            } catch (const ELayoutError&) {
                throw;
            } catch (const Exception& e) {
                Fail(line, e.Message());
            }
        }
    }

    void ReadObject(TComponent* enclosing) {
        int line = FTok.line;
        std::string name = ExpectNameToken();
        Expect(':');
        std::string className = ExpectNameToken();
        const TRegisteredClass* registered = FindClass(className);
        if (!registered)
            Fail(line, "unknown class " + className);
        // Every nested object is owned by the root, whatever its depth; its enclosing object
        // becomes only its parent.
        TComponent* c = registered->Factory(FRoot);
        // Loading from the start: what a control would work out on taking its
        // parent (a label its size, from the parent's font) waits for the
        // layout to be read.
        c->BeginLoading();
        FLoaded.push_back(c);
        c->SetName(name);
        c->SetParentComponent(enclosing);
        if (FListener)
            FListener->ObjectRead(*c, className, line);
        // Runs after SetName, so the root can bind its field by the component's name.
        FRoot->BindField(c);
        ReadBody(c);
    }

    TLayoutValue ReadValue(const std::string& prop) {
        // A minus sign is a separate symbol token, so "-$10" reads as '-' followed by 16, which
        // gives -16.
        if (FTok.kind == Token::Integer || IsSymbol('-')) {
            bool negative = IsSymbol('-');
            if (negative)
                Next();
            if (FTok.kind != Token::Integer)
                Fail("number expected");
            long long v = negative ? -FTok.value : FTok.value;
            Next();
            return TLayoutValue::Integer(v);
        }
        if (FTok.kind == Token::String) {
            std::string s;
            // Pieces separated by whitespace, or joined with "+", form one string: 'ab' + 'cd'
            // gives "abcd".
            while (FTok.kind == Token::String) { // adjacent pieces join
                s += FTok.text;
                Next();
                if (IsSymbol('+'))
                    Next();
            }
            return TLayoutValue::String(s);
        }
        if (IsSymbol('[')) {
            Next();
            std::vector<std::string> items;
            // "[]" gives an empty set. After a comma the loop may also stop at "]".
            while (!IsSymbol(']')) {
                items.push_back(ExpectNameToken());
                if (IsSymbol(','))
                    Next();
                else if (!IsSymbol(']'))
                    Fail("] expected");
            }
            Next();
            return TLayoutValue::Set(std::move(items));
        }
        const int line = FTok.line; // the next token may be on the next line
        std::string ident = ExpectNameToken();
        // Only a property named "On" plus at least one more character is an event, so "OnClick"
        // qualifies and "On" alone does not.
        if (prop.size() > 2 && SameText(std::string_view(prop).substr(0, 2), "On")) {
            const THandlerBase* handler = FRoot->FindMethod(ident);
            if (!handler)
                Fail(line, "unknown event handler " + ident);
            return TLayoutValue::Method(ident, *handler);
        }
        // Plain identifiers such as True, enumeration names and component names carry the
        // reference list, so that ResolveComponent can queue a request.
        TLayoutValue value = TLayoutValue::Identifier(ident);
        value.SetReferences(&FReferences, line, prop);
        return value;
    }

    bool IsName(const char* word) const {
        return FTok.kind == Token::Name && SameText(FTok.text, word);
    }
    bool IsSymbol(char c) const { return FTok.kind == Token::Symbol && FTok.text[0] == c; }
    void ExpectName(const char* word) {
        if (!IsName(word))
            Fail(std::string(word) + " expected");
        Next();
    }
    std::string ExpectNameToken() {
        if (FTok.kind != Token::Name)
            Fail("name expected");
        std::string s = FTok.text;
        Next();
        return s;
    }
    void Expect(char c) {
        if (!IsSymbol(c))
            Fail(std::string(1, c) + " expected");
        Next();
    }

    void Next() {
        auto at = [&](size_t i) { return i < FText.size() ? FText[i] : '\0'; };
        // Counting newlines while skipping blanks keeps FLine current for every token and every
        // error.
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
            if (FText[FPos] == '\n')
                ++FLine;
            ++FPos;
        }
        FTok = Token{};
        FTok.line = FLine;
        if (FPos >= FText.size())
            return;
        unsigned char c = FText[FPos];
        // Dots are part of a name, so "Font.Name" is one token that goes to SetProperty as it
        // stands.
        if (std::isalpha(c) || c == '_') {
            size_t start = FPos;
            while (std::isalnum(static_cast<unsigned char>(at(FPos))) || at(FPos) == '_' ||
                   at(FPos) == '.')
                ++FPos;
            FTok.kind = Token::Name;
            FTok.text = FText.substr(start, FPos - start);
        } else if (std::isdigit(c) || c == '$') {
            bool hex = c == '$';
            if (hex)
                ++FPos;
            size_t start = FPos;
            auto digit = [hex](char d) {
                return hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0
                           : std::isdigit(static_cast<unsigned char>(d)) != 0;
            };
            while (digit(at(FPos)))
                ++FPos;
            // A number runs to the next separator: 12a is not 12.
            const char next = at(FPos);
            // At most ten digits, so NumberOf never overflows. A value such as $FFFFFFFF
            // (4294967295) passes here but is refused later by AsInteger. A digit run followed by
            // a letter, as in "12a", fails.
            if (start == FPos || FPos - start > 10 ||
                std::isalnum(static_cast<unsigned char>(next)) || next == '_')
                Fail("bad number");
            FTok.kind = Token::Integer;
            FTok.value = NumberOf(FText, start, FPos, hex ? 16 : 10);
        } else if (c == '\'' || c == '#') {
            // 'text' with '' for a quote, #nnn for one character by its code
            FTok.kind = Token::String;
            // Quoted runs and #codes with nothing between them form one token: 'a'#39'b' gives
            // a'b.
            while (at(FPos) == '\'' || at(FPos) == '#') {
                if (at(FPos) == '#') {
                    size_t start = ++FPos;
                    while (std::isdigit(static_cast<unsigned char>(at(FPos))))
                        ++FPos;
                    // A code takes one to three decimal digits.
                    if (start == FPos || FPos - start > 3)
                        Fail("bad character code");
                    FTok.text += static_cast<char>(NumberOf(FText, start, FPos, 10));
                    continue;
                }
                for (++FPos;; ++FPos) {
                    // A string must close on the line where it opens.
                    if (FPos >= FText.size() || at(FPos) == '\n')
                        Fail("unterminated string");
                    if (at(FPos) == '\'') {
                        // A doubled quote stands for one quote character and does not end the
                        // string.
                        if (at(FPos + 1) != '\'')
                            break;
                        ++FPos;
                    }
                    FTok.text += FText[FPos];
                }
                ++FPos;
            }
        } else {
            // Any other character, such as = : [ ] , + or -, is a one-character symbol.
            FTok.kind = Token::Symbol;
            FTok.text = std::string(1, static_cast<char>(c));
            ++FPos;
        }
    }

    TComponent* FRoot;
    const std::string& FText;
    TLayoutListener* FListener;
    size_t FPos = 0;
    int FLine = 1;
    Token FTok;
    std::vector<TComponent*> FLoaded;
    std::vector<TLayoutValue::TReference> FReferences;
};

} // namespace

TLayoutValue TLayoutValue::Integer(long long v) {
    TLayoutValue r;
    r.FKind = Kind::Integer;
    r.FInt = v;
    return r;
}

TLayoutValue TLayoutValue::String(std::string s) {
    TLayoutValue r;
    r.FKind = Kind::String;
    r.FText = std::move(s);
    return r;
}

TLayoutValue TLayoutValue::Identifier(std::string s) {
    TLayoutValue r;
    r.FKind = Kind::Identifier;
    r.FText = std::move(s);
    return r;
}

TLayoutValue TLayoutValue::Set(std::vector<std::string> items) {
    TLayoutValue r;
    r.FKind = Kind::Set;
    r.FItems = std::move(items);
    return r;
}

TLayoutValue TLayoutValue::Method(std::string name, const THandlerBase& handler) {
    TLayoutValue r;
    r.FKind = Kind::Method;
    r.FText = std::move(name);
    r.FMethod = &handler;
    return r;
}

int TLayoutValue::AsInteger() const {
    // The value is held as a long long and must fit a 32-bit int.
    if (FKind != Kind::Integer || FInt < INT32_MIN || FInt > INT32_MAX)
        throw Exception("Integer property value expected");
    return static_cast<int>(FInt);
}

const std::string& TLayoutValue::AsString() const {
    if (FKind != Kind::String)
        throw Exception("Text property value expected");
    return FText;
}

const std::string& TLayoutValue::AsIdent() const {
    if (FKind != Kind::Identifier)
        throw Exception("Identifier property value expected");
    return FText;
}

// Only the identifiers True and False, in any case, count as booleans. Numbers and strings raise.
bool TLayoutValue::AsBoolean() const {
    if (FKind == Kind::Identifier && SameText(FText, "True"))
        return true;
    if (FKind == Kind::Identifier && SameText(FText, "False"))
        return false;
    throw Exception("Boolean property value expected");
}

const std::vector<std::string>& TLayoutValue::AsSet() const {
    if (FKind != Kind::Set)
        throw Exception("Set property value expected");
    return FItems;
}

void TLayoutValue::ResolveComponent(TComponent& Target, TAssign Assign) const {
    // Only identifier values made by ReadValue have a reference list, so a value made elsewhere
    // cannot name a component.
    if (FKind != Kind::Identifier || !FReferences)
        throw Exception("Component name expected");
    FReferences->push_back({FLine, FProperty, FText, &Target, Assign});
}

void TLayoutValue::MethodMismatch() const {
    throw Exception("Event handler " + FText + " does not fit its event");
}

void InvalidIdent(std::string_view Ident) {
    throw Exception("Invalid property value " + std::string(Ident));
}

// AsSet raises when the value is not a set.
bool TLayoutValue::Contains(const std::string& Item) const {
    for (const std::string& s : AsSet())
        if (SameText(s, Item))
            return true;
    return false;
}

void RegisterComponentClass(const std::string& ClassName, TComponentFactory Factory) {
    // Registering a name a second time replaces its factory, so the registry never holds two
    // entries of one name.
    if (TRegisteredClass* registered = FindClass(ClassName))
        registered->Factory = Factory;
    else
        Registry.push_back({ClassName, Factory});
}

void ReadLayout(TComponent* Root, const std::string& Text, TLayoutListener* Listener) {
    Parser(Root, Text, Listener).ReadRoot();
}

HINSTANCE ResourceInstance() {
    const HINSTANCE* module = TResourceInstanceScope::Current();
    // With no scope, or a scope holding nullptr, resources come from the running program's own
    // module.
    return module && *module ? *module : GetModuleHandleA(nullptr);
}

std::string LoadTextResource(const char* Name) {
    HINSTANCE module = ResourceInstance();
    HRSRC res = FindResourceA(module, Name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL data = res ? LoadResource(module, res) : nullptr;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (!bytes)
        RaiseLastError({"Resource ", Name, " not found"});
    return std::string(bytes, SizeofResource(module, res));
}
