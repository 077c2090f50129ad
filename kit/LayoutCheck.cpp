/*
 * Judges a publisher's edited layout by reading it with the launcher's own reader into a window
 * subclass that takes the given text in place of its own. A TRecorder listener gathers the
 * objects, events, fonts and captions as they are read. Given the stock contents, it also stops
 * the reading at once on a repeated name, a changed class, or an added class other than TLabel or
 * TPanel. The stock contents are read once from the kit's TFRMAUTORUN resource and kept. After a
 * complete reading, TJudge compares the result with the stock contents and checks sight, fonts and
 * bytes beyond ASCII, and the findings are sorted by line.
 */
#include "kit/LayoutCheck.h"

#include <algorithm>
#include <memory>

#include "framework/Layout.h"
#include "kit/MediumWindow.h"
#include "kit/Utf8.h"

namespace {

// The classes a layout may add to the window: they show, and do nothing.
const char* const AddedClasses[] = {"TLabel", "TPanel"};

// The launcher's window, reading the layout it is given instead of its own.
class TLayoutWindow : public TfrmAutoRun {
public:
    // The window has no owner; TWindowOwner frees it.
    TLayoutWindow() : TfrmAutoRun(nullptr) {}

protected:
    const char* LayoutResourceName() const override { return nullptr; }
};

// Lets unique_ptr release a window through TComponent::Free rather than plain delete.
struct TDelete {
    void operator()(TComponent* C) const { TComponent::Free(C); }
};
using TWindowOwner = std::unique_ptr<TLayoutWindow, TDelete>;

// What a layout holds, in its order, with its lines.
struct TContents {
    // Component is the object the reader created inside the window it read into.
    struct TObject {
        std::string Name, Class;
        int Line;
        TComponent* Component;
    };
    struct TEvent {
        std::string Owner; // empty for the window itself
        std::string Event, Handler;
        int Line;
    };
    std::vector<TObject> Objects;
    std::vector<TEvent> Events;
    std::vector<std::pair<std::string, int>> Fonts;
    // Pairs the owner's name (empty for the window) with the caption, in reading order.
    std::vector<std::pair<std::string, std::string>> Captions;

    // Linear search by name, case-insensitive; the first match wins.
    const TObject* Object(const std::string& Name) const {
        for (const TObject& o : Objects)
            if (SameText(o.Name, Name))
                return &o;
        return nullptr;
    }
    const TEvent* Event(const std::string& Owner, const std::string& Name) const {
        for (const TEvent& e : Events)
            if (SameText(e.Owner, Owner) && SameText(e.Event, Name))
                return &e;
        return nullptr;
    }
};

// The character whose UTF-8 begins at Text[At]; empty when none does. No
// first part of a character's UTF-8 is a character of its own.
std::wstring CharacterAt(const std::string& Text, size_t At) {
    wchar_t wide[2];
    // Tries lengths from 2 up to 4 bytes, never past the text's end, and takes the first length
    // that converts strictly. For example, C3 A9 converts at size 2 to one wide character. The
    // two-wide-character buffer can hold a surrogate pair for a 4-byte character.
    for (size_t size = 2; size <= std::min<size_t>(4, Text.size() - At); ++size)
        if (const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, &Text[At],
                                              static_cast<int>(size), wide, 2);
            n > 0)
            return std::wstring(wide, n);
    return {};
}

// Bytes written as #nnn codes, as the layout's strings take a character.
std::string Codes(std::string_view Bytes) {
    // For example, the bytes 0xC3 0xA9 give "#195#169".
    std::string codes;
    for (const char b : Bytes)
        codes += "#" + std::to_string(static_cast<unsigned char>(b));
    return codes;
}

// The byte beyond ASCII at Text[At] written as it is: the reader keeps a
// string's bytes, which the launcher shows in the system's code page. UTF-8
// reads wrong on every system; another byte reads as its code page has it.
TFinding WrittenAsItIs(const std::string& File, int Line, const std::string& Text, size_t At) {
    const std::wstring c = CharacterAt(Text, At);
    // A byte that starts no UTF-8 character is only a warning (false), since it may be meant in a
    // code page. The message shows how Windows-1252 reads it.
    if (c.empty()) {
        const std::string byte(1, Text[At]);
        char hex[8];
        wsprintfA(hex, "0x%02X", static_cast<unsigned char>(Text[At]));
        return {File, Line, false,
                std::string("byte ") + hex +
                    " is no UTF-8, as the kit reads a layout: the launcher shows it as the "
                    "system's code page has it ('" +
                    Utf8FromCodePage(byte, 1252) +
                    "' on a Western system); if that is meant, write it as " + Codes(byte)};
    }
    // The character's own bytes in the text, with their length taken by encoding c again.
    const std::string utf8 = Text.substr(At, Utf8(c).size());
    std::string advice = "keep the layout's texts to ASCII";
    // Tries these code pages in order. The first one that holds the character without substitution
    // (no best fit, nothing lost) supplies the #nnn advice. If none holds it, only the ASCII
    // advice remains.
    for (const UINT codePage : {1252u, 1250u, 1251u, 1253u, 1254u, 1257u, 932u, 936u, 949u, 950u}) {
        char bytes[8];
        BOOL lost = FALSE;
        const int n =
            WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, c.data(),
                                static_cast<int>(c.size()), bytes, sizeof bytes, nullptr, &lost);
        if (n > 0 && !lost) {
            advice = "write it by its code in the code page of the systems it is meant for (" +
                     Codes(std::string_view(bytes, n)) + " in Windows-" + std::to_string(codePage) +
                     "), or " + advice;
            break;
        }
    }
    // Valid UTF-8 beyond ASCII is an error finding, because the launcher would show its bytes, not
    // the character.
    return {File, Line, true,
            "'" + utf8 +
                "' written as it is: the launcher shows a layout's texts byte by byte "
                "in the system's code page, where its UTF-8 reads '" +
                Utf8FromCodePage(utf8, 1252) + "' (Windows-1252); " + advice};
}

// Records what the reader takes; with the stock layout's contents given, it
// also stops the reading at a component the launcher cannot work with.
class TRecorder : public TLayoutListener {
public:
    // With Stock null, the recorder only records; Stock() reads the kit's own layout this way.
    TRecorder(const TComponent& Root, const TContents* Stock) : FRoot(Root), FStock(Stock) {}

    TContents Contents;

    // Admit runs before the push, so a repeated name is compared with earlier objects and not with
    // itself.
    void ObjectRead(TComponent& Object, const std::string& ClassName, int Line) override {
        if (FStock)
            Admit(Object.Name(), ClassName, Line);
        Contents.Objects.push_back({Object.Name(), ClassName, Line, &Object});
    }

    void PropertyRead(TComponent& Target, const std::string& Property, const TLayoutValue& Value,
                      int Line) override {
        // Properties set on the root window get an empty owner, matching TEvent's and Captions'
        // convention.
        const std::string owner = &Target == &FRoot ? "" : Target.Name();
        // A method value counts as an event whatever the property's name. Of the other properties,
        // only Font.Name and Caption are kept.
        if (Value.ValueKind() == TLayoutValue::Kind::Method)
            Contents.Events.push_back({owner, Property, Value.MethodName(), Line});
        else if (SameText(Property, "Font.Name"))
            Contents.Fonts.emplace_back(Value.AsString(), Line);
        else if (SameText(Property, "Caption"))
            Contents.Captions.emplace_back(owner, Value.AsString());
    }

private:
    // Throws the reader's own error type, so JudgeLayout turns it into a finding on that line.
    [[noreturn]] static void Refuse(int Line, const std::string& What) {
        throw ELayoutError(Line, What);
    }

    void Admit(const std::string& Name, const std::string& Class, int Line) const {
        // A repeated name is refused even in another case, since Object compares with SameText.
        if (const auto* again = Contents.Object(Name))
            Refuse(Line, Name + " again (first on line " + std::to_string(again->Line) +
                             "): the launcher knows each component by its name");
        // A stock name passes on its stock class alone; the class is compared exactly, case
        // included.
        if (const auto* stock = FStock->Object(Name)) {
            if (stock->Class != Class)
                Refuse(Line, Name + " is a " + stock->Class +
                                 " to the launcher, whose code works with it as one; keep its "
                                 "class");
            return;
        }
        // A name the stock layout lacks must be of an added class, matched exactly.
        if (std::none_of(std::begin(AddedClasses), std::end(AddedClasses),
                         [&](const char* c) { return Class == c; }))
            Refuse(Line, "the launcher has no component " + Name +
                             ": its own keep their names and classes, and a layout may add "
                             "labels (TLabel) and panels (TPanel) only");
    }

    const TComponent& FRoot;
    const TContents* FStock;
};

// Reads Text into Window with the resources in force; raises as the reader does.
TContents Read(TLayoutWindow& Window, const std::string& Text, const TContents* Stock) {
    TRecorder recorder(Window, Stock);
    ReadLayout(&Window, Text, &recorder);
    return std::move(recorder.Contents);
}

// The stock launcher's layout, which the kit carries: the components and the
// handlers the launcher's code works with.
const TContents& Stock() {
    // Built on the first call and kept for the process. The resource scope of nullptr has the
    // kit's own resource loaded, and the temporary window is freed when the lambda returns.
    static const TContents stock = [] {
        const TResourceInstanceScope kit(nullptr);
        TWindowOwner window(new TLayoutWindow);
        return Read(*window, LoadTextResource("TFRMAUTORUN"), nullptr);
    }();
    return stock;
}

// Returning 0 ends the enumeration at the first family found, once the flag is set.
int CALLBACK FontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM Found) {
    *reinterpret_cast<bool*>(Found) = true;
    return 0;
}

bool FontInstalled(const std::string& Name) {
    LOGFONTA font{};
    font.lfCharSet = DEFAULT_CHARSET;
    // lstrcpynA cuts the name to LF_FACESIZE - 1 characters. The size test below therefore keeps a
    // cut name from counting as installed when it matches a shorter font.
    lstrcpynA(font.lfFaceName, Name.c_str(), LF_FACESIZE);
    TUniqueWindowDC screen = ClientDC(nullptr);
    bool found = false;
    // Enumeration needs a device context; the screen's serves.
    EnumFontFamiliesExA(screen.get(), &font, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    return found && Name.size() < LF_FACESIZE;
}

std::string Owner(const std::string& Name) {
    return Name.empty() ? "the window" : Name;
}

// Collects findings for one file. FJudgement is public so that JudgeLayout can move it out at any
// exit.
class TJudge {
public:
    TJudge(const std::string& File, const TContents& Stock) : FFile(File), FStock(Stock) {}

    void Error(int Line, const std::string& Text) { Add(Line, true, Text); }
    void Add(int Line, bool Error, const std::string& Text) {
        FJudgement.Findings.push_back({FFile, Line, Error, Text});
    }

    // The launcher's components the layout lacks; true when there is one.
    bool Missing(const TContents& Read) {
        bool missing = false;
        for (const auto& o : FStock.Objects)
            if (!Read.Object(o.Name)) {
                Error(1, "the window's " + o.Class + " " + o.Name +
                             " is missing: the launcher's code works with it by that name");
                missing = true;
            }
        return missing;
    }

    void Events(const TContents& Read) {
        for (const auto& e : FStock.Events) {
            const auto* read = Read.Event(e.Owner, e.Event);
            const auto* owner = Read.Object(e.Owner);
            // A stock event whose owner is gone was already reported by Missing.
            if (!e.Owner.empty() && !owner)
                continue; // said missing itself
            if (!read)
                Error(owner ? owner->Line : 1, Owner(e.Owner) + " has no " + e.Event +
                                                   ": the launcher's code needs " + e.Event +
                                                   " = " + e.Handler);
            else if (!SameText(read->Handler, e.Handler))
                Error(read->Line, e.Event + " = " + read->Handler + " of " + Owner(e.Owner) +
                                      ": the launcher's handler for it is " + e.Handler);
        }
        // Any event the stock layout does not bind on that owner is an error, even one naming a
        // handler the launcher has.
        for (const auto& e : Read.Events)
            if (!FStock.Event(e.Owner, e.Event))
                Error(e.Line, e.Event + " = " + e.Handler + " of " + Owner(e.Owner) +
                                  ": the launcher binds no handler there; leave the line out");
    }

    void InSight(const TContents& Read, const TForm& Window) {
        for (const auto& o : Read.Objects) {
            const auto* control = dynamic_cast<const TControl*>(o.Component);
            // Controls of zero or negative size are skipped; only those shown in the window with
            // empty visible bounds are reported.
            if (!control || control->Width() <= 0 || control->Height() <= 0)
                continue;
            const RECT seen = VisibleBounds(*control);
            if (ShownInWindow(*control) && IsRectEmpty(&seen))
                Error(o.Line,
                      o.Name + " lies wholly outside the window (at " +
                          std::to_string(control->Left()) + ", " + std::to_string(control->Top()) +
                          " in its parent, " + std::to_string(control->Width()) + " x " +
                          std::to_string(control->Height()) + " pixels; the window is " +
                          std::to_string(Window.ClientWidth()) + " x " +
                          std::to_string(Window.ClientHeight()) + "): no one sees or clicks it");
        }
    }

    void Fonts(const TContents& Read) {
        // Each missing font is only a warning (false), reported once per line that names it.
        for (const auto& [name, line] : Read.Fonts)
            if (!FontInstalled(name))
                Add(line, false,
                    "the font '" + name +
                        "' is not on this system: Windows draws the text in another font "
                        "wherever it is missing; choose one every Windows has (Tahoma, Arial, "
                        "Verdana, Segoe UI)");
    }

    // The first letter beyond ASCII written as it is on each line.
    void Letters(const std::string& Text) {
        int line = 1;
        for (size_t start = 0; start < Text.size(); ++line) {
            // find returns npos on the last line, and min clamps it to the text's end.
            const size_t end = std::min(Text.find('\n', start), Text.size());
            const auto beyond = std::find_if(Text.begin() + start, Text.begin() + end,
                                             [](char c) { return (c & 0x80) != 0; });
            if (beyond != Text.begin() + end)
                FJudgement.Findings.push_back(
                    WrittenAsItIs(FFile, line, Text, beyond - Text.begin()));
            // Past the last line, start exceeds the size and the loop ends.
            start = end + 1;
        }
    }

    TLayoutJudgement FJudgement;

private:
    std::string FFile;
    const TContents& FStock;
};

// The reader's own text of a refusal, without the line it names apart.
std::string ReasonOf(const ELayoutError& E) {
    const std::string prefix = "Layout error in line " + std::to_string(E.Line()) + ": ";
    const std::string& message = E.Message();
    // Removes "Layout error in line N: " when the message begins with it, since the finding
    // carries the line apart.
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

} // namespace

bool TLayoutJudgement::Refused() const {
    // True when any finding is an error; warnings alone never refuse a layout.
    return std::any_of(Findings.begin(), Findings.end(), [](const TFinding& f) { return f.Error; });
}

TLayoutJudgement JudgeLayout(const std::string& File, const std::string& Text) {
    const TContents& stock = Stock();
    TJudge judge(File, stock);
    // A fresh window for each judgement, so nothing from an earlier reading carries over.
    TWindowOwner window(new TLayoutWindow);
    TRecorder recorder(*window, &stock);
    try {
        ReadLayout(window.get(), Text, &recorder);
    } catch (const ELayoutError& e) {
        // The reader stopped, so only this one finding is returned and no later check runs.
        judge.Error(e.Line(), ReasonOf(e));
        return std::move(judge.FJudgement);
    } catch (const Exception& e) {
        // Raised once the whole layout is read: a component it lacks is the
        // likelier cause.
        if (!judge.Missing(recorder.Contents))
            judge.Error(0, e.Message());
        return std::move(judge.FJudgement);
    }
    const TContents& read = recorder.Contents;
    // Its result is not needed here: every check runs, and the findings are sorted by line below.
    judge.Missing(read);
    judge.Events(read);
    judge.InSight(read, *window);
    judge.Fonts(read);
    judge.Letters(Text);
    TLayoutJudgement judgement = std::move(judge.FJudgement);
    // The stable sort keeps the findings of one line in the order the checks made them.
    std::stable_sort(judgement.Findings.begin(), judgement.Findings.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Line < b.Line; });
    // Taken from the window after the layout was applied, so it is the size the layout gives.
    judgement.WindowSize = {window->ClientWidth(), window->ClientHeight()};
    judgement.Captions = read.Captions;
    return judgement;
}
