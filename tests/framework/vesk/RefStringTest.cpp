/*
 * Pins the rules of a reference-counted string: copies point to one block, a write moves the
 * writer to a block of its own, and empty strings point to a static block. Comparing GetString
 * pointers tells sharing from copying, and GetRefCount confirms it. The later tests cover
 * formatting, loading from the string table and the narrow variant. The loading test needs entries
 * 101 to 103 in the string table.
 */
#include "framework/vesk/RefString.h"

#include <gtest/gtest.h>

#include <string>

using Vesk::CRefString;
using Vesk::CRefStringA;

namespace {
constexpr UINT kShortId = 101;
constexpr UINT kLongId = 102;  // 300 characters
constexpr UINT kEdgeId = 103;  // 254 characters: leaves fewer than 3 of 256 free
// This id must have no entry in the string table, because the failing load depends on it.
constexpr UINT kMissingId = 999;
} // namespace

TEST(RefStringTest, EmptyStringsShareTheStaticBlockAndNeverAllocate)
{
    CRefString a;
    CRefString b(a);
    CRefString c(L"");
    CRefString d(nullptr);
    EXPECT_TRUE(a.IsSharedEmpty());
    EXPECT_TRUE(b.IsSharedEmpty());
    EXPECT_TRUE(c.IsSharedEmpty());
    EXPECT_TRUE(d.IsSharedEmpty());
    EXPECT_EQ(a.GetString(), b.GetString());
    // The static block stays at -1 through copies and destruction, so its count never falls to a
    // value that would free it.
    EXPECT_EQ(a.GetRefCount(), -1);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetString()[0], L'\0');
    { CRefString e(b); } // destroying a copy changes nothing
    EXPECT_EQ(a.GetRefCount(), -1);
}

TEST(RefStringTest, CopiesShareUntilOneIsWritten)
{
    CRefString original(L"picture");
    CRefString copy(original);
    EXPECT_EQ(copy.GetString(), original.GetString());
    EXPECT_EQ(original.GetRefCount(), 2);

    struct Write {
        const char* name;
        void (*apply)(CRefString&);
        const wchar_t* expected;
    };
    const Write writes[] = {
        {"Append", [](CRefString& s) { s.Append(L".png"); }, L"picture.png"},
        {"Assign", [](CRefString& s) { s.Assign(3, L"abcdef"); }, L"abc"},
        {"ReserveUnique", [](CRefString& s) {
             // The returned buffer belongs to s alone and still holds the old text, so writing one
             // character through it cannot reach the other sharers.
             wchar_t* p = s.ReserveUnique(20);
             p[0] = L'P';
         }, L"Picture"},
        {"MakeUnique", [](CRefString& s) { s.MakeUnique(); }, L"picture"},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        // Four strings would share the block before the write: original, copy, a and b. The write
        // takes b out with a count of 1, and the end of each pass drops a, so the count is back to
        // 2 after the loop.
        CRefString a(original);
        CRefString b(a);
        write.apply(b);
        EXPECT_STREQ(a.GetString(), L"picture");
        EXPECT_STREQ(b.GetString(), write.expected);
        EXPECT_NE(a.GetString(), b.GetString());
        EXPECT_EQ(b.GetRefCount(), 1);
    }
    EXPECT_STREQ(original.GetString(), L"picture");
    EXPECT_EQ(original.GetRefCount(), 2);
}

TEST(RefStringTest, AppendInPlaceWhenUnsharedAndLargeEnough)
{
    CRefString s(L"ab");
    wchar_t* buffer = s.ReserveUnique(10);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(s.GetCapacity(), 10);
    // The count limits the source to "cde", and 2 + 3 = 5 characters fit the capacity of 10, so
    // the buffer stays where it is.
    EXPECT_TRUE(s.Append(3, L"cdefgh"));
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_STREQ(s.GetString(), L"abcde");
    EXPECT_EQ(s.GetString()[5], L'\0');

    // Past the capacity a new block of exactly the needed size is made.
    EXPECT_TRUE(s.Append(L"0123456789"));
    EXPECT_NE(s.GetString(), buffer);
    EXPECT_STREQ(s.GetString(), L"abcde0123456789");
    // 5 + 10 = 15: the new block has no spare room, so a further append would have to allocate
    // again.
    EXPECT_EQ(s.GetCapacity(), 15);
}

TEST(RefStringTest, AppendOfItselfAndOfNothing)
{
    CRefString s(L"ab");
    // The source is the string's own text, so it must stay readable until it has been copied, even
    // if the append makes a new block.
    EXPECT_TRUE(s.Append(s));
    EXPECT_STREQ(s.GetString(), L"abab");
    const wchar_t* before = s.GetString();
    // Nothing to append counts as success, and the block is not replaced.
    EXPECT_TRUE(s.Append(0, L"x"));
    EXPECT_TRUE(s.Append(2, nullptr));
    EXPECT_EQ(s.GetString(), before);
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(RefStringTest, AssignEmptiesOnZeroOrNullAndCopiesFromItsOwnBlock)
{
    CRefString s(L"hello");
    s.Assign(0, L"x");
    EXPECT_TRUE(s.IsSharedEmpty());
    s = L"hello";
    // Unlike Append, a null source here empties the string even though the count is 3.
    s.Assign(3, nullptr);
    EXPECT_TRUE(s.IsSharedEmpty());

    // A substring of the string's own, shared block: the source stays valid while copying.
    CRefString t(L"wallpaper");
    CRefString keep(t);
    keep.Release();
    // Offset 4 of "wallpaper" is the second p-word's start, and five characters from there give
    // "paper".
    t.Assign(5, t.GetString() + 4);
    EXPECT_STREQ(t.GetString(), L"paper");
    CRefString u(L"abcdef");
    // Characters 2 to 4 move to 0 to 2, so index 2 is both read and written and the copy has to
    // allow overlap.
    u.Assign(3, u.GetString() + 2); // unshared, in place, overlapping
    EXPECT_STREQ(u.GetString(), L"cde");
}

TEST(RefStringTest, AssignmentBetweenStringsShares)
{
    CRefString a(L"one");
    CRefString b(L"two");
    b = a;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(a.GetRefCount(), 2);
    // Self-assignment must leave the count balanced: a release without a matching reference would
    // show as 1.
    b = b;
    EXPECT_EQ(a.GetRefCount(), 2);
    CRefString empty;
    b = empty;
    EXPECT_TRUE(b.IsSharedEmpty());
    EXPECT_EQ(a.GetRefCount(), 1);
    b = L"";
    EXPECT_TRUE(b.IsSharedEmpty());
}

TEST(RefStringTest, AllocBufferAndConcat)
{
    CRefString s(L"x");
    ASSERT_TRUE(s.AllocBuffer(4));
    // The length is 4 at once, before the caller has filled the buffer, and the terminator is
    // already in place at index 4.
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetString()[4], L'\0');
    ASSERT_TRUE(s.AllocBuffer(0));
    EXPECT_TRUE(s.IsSharedEmpty());

    CRefString t(L"keep");
    EXPECT_TRUE(t.ConcatInto(0, nullptr, 0, nullptr));
    EXPECT_STREQ(t.GetString(), L"keep");
    // The joined parts replace the old text instead of following it; with both parts empty, as
    // above, the old text stays.
    EXPECT_TRUE(t.ConcatInto(2, L"ab", 3, L"cde"));
    EXPECT_STREQ(t.GetString(), L"abcde");
}

TEST(RefStringTest, MidClampsItsStart)
{
    CRefString s(L"archive.zip");
    EXPECT_STREQ(s.Mid(8).GetString(), L"zip");
    EXPECT_STREQ(s.Mid(-3).GetString(), L"archive.zip");
    // The text has 11 characters, so a start of 11 is already past the last one and gives the
    // shared empty string.
    EXPECT_TRUE(s.Mid(11).IsSharedEmpty());
    EXPECT_TRUE(s.Mid(50).IsSharedEmpty());
}

TEST(RefStringTest, FormatCountsThenWrites)
{
    CRefString s;
    EXPECT_TRUE(s.Format(L"%s_%d_%zu", L"entry", 7, static_cast<size_t>(12)));
    EXPECT_STREQ(s.GetString(), L"entry_7_12");
    EXPECT_EQ(s.GetLength(), 10);
    EXPECT_TRUE(s.Format(L"%s", L""));
    EXPECT_TRUE(s.IsSharedEmpty());

    std::wstring longText(1000, L'q');
    EXPECT_TRUE(s.Format(L"[%s]", longText.c_str()));
    // 1000 characters and two brackets make 1002, with the closing bracket at index 1001.
    EXPECT_EQ(s.GetLength(), 1002);
    EXPECT_EQ(s.GetString()[1001], L']');
}

TEST(RefStringTest, LoadFromResourceOfAnyLength)
{
    CRefString s;
    EXPECT_TRUE(s.LoadFromResource(kShortId, nullptr));
    EXPECT_STREQ(s.GetString(), L"short text");

    EXPECT_TRUE(s.LoadFromResource(kLongId, nullptr));
    EXPECT_EQ(s.GetLength(), 300);
    EXPECT_EQ(s.GetString()[299], L'9');
    EXPECT_EQ(s.GetString()[300], L'\0');

    // 254 characters nearly fill a 256-character buffer, yet the text must come out neither cut
    // nor padded.
    EXPECT_TRUE(s.LoadFromResource(kEdgeId, nullptr));
    EXPECT_EQ(s.GetLength(), 254);

    EXPECT_FALSE(s.LoadFromResource(kMissingId, nullptr));
    // A failed load does not leave the 254 characters of the load before it.
    EXPECT_TRUE(s.IsEmpty());

    // A pointer value up to 0xFFFF names a resource.
    CRefString fromId(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(kShortId)));
    EXPECT_STREQ(fromId.GetString(), L"short text");
}

TEST(RefStringTest, NarrowVariantFromUtf16)
{
    CRefStringA path = CRefStringA::FromUtf16(L"C:\\Bilder\\\u00e9t\u00e9.heic", CP_UTF8);
    EXPECT_STREQ(path.GetString(), "C:\\Bilder\\\xc3\xa9t\xc3\xa9.heic");
    // The length counts bytes, not characters: 10 for the folder, 5 for the name, whose two
    // accented letters take two bytes each, and 5 for the extension.
    EXPECT_EQ(path.GetLength(), 20);
    EXPECT_TRUE(CRefStringA::FromUtf16(nullptr, CP_UTF8).IsSharedEmpty());
    EXPECT_TRUE(CRefStringA::FromUtf16(L"", CP_UTF8).IsSharedEmpty());

    CRefStringA copy(path);
    copy.Append(".jpg");
    EXPECT_STREQ(path.GetString(), "C:\\Bilder\\\xc3\xa9t\xc3\xa9.heic");
}
