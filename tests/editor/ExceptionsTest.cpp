/*
 * Checks that a path is put into a message unchanged and that the exception kinds used here keep
 * their message when caught as the common base Exception.
 */
#include "Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(Exceptions, pathIsPutInByPlainSubstitution)
{
    // The value is never read as a format: "%n", "%%" and even a second "%s" in a path come out as
    // they went in.
    const struct {
        std::string_view value;
        std::string message;
    } cases[] = {
        {"/home/anna/FILE_ID.DIZ", "Kann Datei /home/anna/FILE_ID.DIZ nicht öffnen"},
        {"/tmp/%s.diz", "Kann Datei /tmp/%s.diz nicht öffnen"},
        {"/tmp/%n%d%x%%", "Kann Datei /tmp/%n%d%x%% nicht öffnen"},
        {"", "Kann Datei  nicht öffnen"},
        {"/tmp/\xC3\xA4rger", "Kann Datei /tmp/\xC3\xA4rger nicht öffnen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(substitute("Kann Datei %s nicht öffnen", c.value), c.message);
}

TEST(Exceptions, everyKindCarriesItsMessageThroughTheCommonBase)
{
    // The parameter is taken by value with its own type, so the throw keeps the derived type and
    // the handler has to match it through the base.
    const auto messageOf = [](auto failure) {
        try {
            throw failure;
        } catch (const Exception& caught) {
            EXPECT_STREQ(caught.what(), caught.message().c_str());
            return caught.message();
        }
    };
    EXPECT_EQ(messageOf(EFOpenError("Kann Datei a nicht öffnen")), "Kann Datei a nicht öffnen");
    EXPECT_EQ(messageOf(EFCreateError("Kann Datei a nicht erstellen")), "Kann Datei a nicht erstellen");
    EXPECT_EQ(messageOf(EWriteError("Stream-Write-Fehler ")), "Stream-Write-Fehler ");
    EXPECT_EQ(messageOf(EInvalidOperation("Text überschreitet Memo-Kapazität")), "Text überschreitet Memo-Kapazität");
}

}  // namespace
