#pragma once

#include "EditControl.h"
#include "ReferenceModel.h"
#include "TextEditing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

// Random operations carried out on the control and on the reference model
// alike, and the comparison of the two: shared by the seeded randomised test
// and the time-bounded fuzzer.
namespace randomedits {

using Offset = EditControl::Offset;

inline testing::AssertionResult sameAsReference(const EditControl& control, const ReferenceModel& model)
{
    control.checkInvariants();  // aborts on a broken invariant where assertions are on
    if (control.text() != model.text())
        return testing::AssertionFailure() << "text differs";
    if (control.anchor() != model.anchor() || control.caret() != model.caret())
        return testing::AssertionFailure() << "selection " << control.anchor() << "-" << control.caret()
                                           << ", expected " << model.anchor() << "-" << model.caret();
    const auto& rows = model.rowStarts();
    if (control.lineCount() != static_cast<Offset>(rows.size()))
        return testing::AssertionFailure() << "line count " << control.lineCount() << ", expected " << rows.size();
    for (Offset row = 0; row < control.lineCount(); ++row) {
        const Offset start = rows[static_cast<std::size_t>(row)];
        if (control.lineIndex(row) != start)
            return testing::AssertionFailure()
                   << "row " << row << " starts at " << control.lineIndex(row) << ", expected " << start;
        if (control.lineLength(start) != model.rowLength(row))
            return testing::AssertionFailure() << "row " << row << " length " << control.lineLength(start);
        if (control.rowText(row)
            != model.text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(model.rowLength(row))))
            return testing::AssertionFailure() << "row " << row << " text differs";
    }
    if (control.lineIndex(control.lineCount()) != -1)
        return testing::AssertionFailure() << "row past the end exists";
    for (Offset offset = 0; offset <= model.length(); ++offset) {
        if (control.lineFromChar(offset) != model.rowOf(offset))
            return testing::AssertionFailure() << "offset " << offset << " on row " << control.lineFromChar(offset)
                                               << ", expected " << model.rowOf(offset);
    }
    if (control.canUndo() != model.canUndo() || control.canRedo() != model.canRedo())
        return testing::AssertionFailure() << "undo/redo availability differs";
    return testing::AssertionSuccess();
}

// Pieces that provoke the wrap rule and the line-break handling: lone CRs and
// LFs anywhere, rows that fill the width up to a CR, an LF or a blank, so
// that an edit can pair or part a CR LF that ends a row above it, and tabs
// between words, whose width depends on where their row starts. With long
// words, now and then a word of hundreds of rows for edits inside it.
inline std::string randomPiece(std::mt19937& random, int width, bool longWords = false)
{
    auto upTo = [&](int most) { return std::uniform_int_distribution<int>(1, most)(random); };
    if (longWords && upTo(6) == 1)
        return std::string(static_cast<std::size_t>(std::uniform_int_distribution<int>(500, 5000)(random)), 'W');
    switch (upTo(16)) {
    case 1: return std::string(static_cast<std::size_t>(upTo(70)), 'w');  // often longer than a row
    case 2: return std::string(static_cast<std::size_t>(upTo(50)), ' ');
    case 3: return "\r\n";
    case 4: return "\r";
    case 5: return "\n";
    case 6: return "\t";
    case 7: return "ab cd ";
    case 8: return " x";
    case 9:
    case 10: {
        static const char* const before[] = {" ", "\r", "\r\n "};
        static const char* const after[] = {"\r", "\n", " ", "\t", "\r\n"};
        const int length = std::max(1, width + upTo(3) - 3);
        return before[upTo(3) - 1] + std::string(static_cast<std::size_t>(length), 'f') + after[upTo(5) - 1];
    }
    case 11:
    case 12: {  // tabs and words around the width, tab stops counted from wherever the row starts
        std::string row(static_cast<std::size_t>(upTo(width + 12)), 'g');
        for (char& c : row)
            c = "gg\t\t "[upTo(5) - 1];
        return row;
    }
    default: return std::string(1, "abcde  \r\n\t"[upTo(10) - 1]);
    }
}

inline std::string randomText(std::mt19937& random, int width, int pieces, bool longWords)
{
    std::string text;
    for (int i = 0; i < pieces; ++i)
        text += randomPiece(random, width, longWords);
    return text;
}

// One random operation on both; what was done goes to log, for a failure's message.
inline void randomOperation(std::mt19937& random, EditControl& control, ReferenceModel& model, bool longWords,
                            std::ostream& log)
{
    using Move = TextEditing::Move;
    TextEditing editing(control);
    const int width = control.wrapWidth();
    auto offset = [&] { return std::uniform_int_distribution<Offset>(-2, model.length() + 2)(random); };
    auto text = [&](int pieces) { return randomText(random, width, pieces, longWords); };
    const int operation = std::uniform_int_distribution<int>(0, 15)(random);
    log << operation << ' ';
    switch (operation) {
    case 0: {
        const std::string whole = text(std::uniform_int_distribution<int>(0, 30)(random));
        EXPECT_EQ(control.setText(whole), model.setText(whole));
        break;
    }
    case 1:
    case 2: {
        const Offset start = offset();
        const Offset end = offset();
        control.select(start, end);
        model.select(start, end);
        break;
    }
    case 3:
    case 4: {
        const std::string piece = randomPiece(random, width);
        for (const char c : piece) {  // one key at a time, as typed
            editing.typeText(std::string(1, c));
            model.typeText(std::string(1, c));
        }
        break;
    }
    case 5: {
        const std::string pasted = text(3);
        editing.paste(pasted);
        model.paste(pasted);
        break;
    }
    case 6:
        editing.backspace();
        model.backspace();
        break;
    case 7:
        editing.deleteForward();
        model.deleteForward();
        break;
    case 8:
        editing.deleteSelection();
        model.deleteSelection();
        break;
    case 9:
        editing.undo();
        model.undo();
        break;
    case 10:
        editing.redo();
        model.redo();
        break;
    case 11: {
        const std::string replacement = text(2);
        control.replaceSel(replacement);
        model.replaceSel(replacement);
        break;
    }
    case 12: {
        const bool extend = random() % 2 == 0;
        editing.moveCaret(Move::CharLeft, extend);
        model.charLeft(extend);
        break;
    }
    case 13: {
        const bool extend = random() % 2 == 0;
        editing.moveCaret(Move::CharRight, extend);
        model.charRight(extend);
        break;
    }
    case 14:
        editing.selectAll();
        model.selectAll();
        break;
    default:
        editing.typeText("\r\n");
        model.typeText("\r\n");
        break;
    }
}

}  // namespace randomedits
