// Tests of the object file operations over a File: directory scan, copies
// (plain and renamed), whole-object reads, writes, and every failure kind;
// and of the same operations over a BlockReader and BlockWriter, which must
// agree with them byte for byte and error for error at every block size.
#include "formats/object_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "testing/memory_file.h"
#include "testing/object_fixture.h"

namespace orq::formats {
namespace {

using orq::testing::KeyDef;
using orq::testing::MemoryFile;
using orq::testing::ObjectFileBuilder;
using orq::testing::special_key;

// Byte i is seed + 7i modulo 256, so seed 3 gives 3, 10, 17. As 7 is odd, the pattern repeats only
// after 256 bytes, and a copy that is off by a few bytes cannot compare equal.
std::vector<uint8_t> filled(size_t n, uint8_t seed) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(seed + i * 7);
  return out;
}

// A file together with the directory a scan of it must return. The entries are worked out beside
// the builder calls, not read back with the code under test.
struct Sample {
  std::vector<uint8_t> bytes;
  std::vector<ObjectEntry> entries;
};

// Three objects, one of them larger than a copy chunk.
Sample sample_file() {
  ObjectFileBuilder b;
  Sample s;
  // The offset has to be taken before add moves it on. A total length is the name with its zero
  // byte, 4 bytes for the two 16-bit length words, and the body: 6 + 4 + 3 = 13. With the 5-byte
  // file header in front, the three objects start at 5, 18 and 33.
  s.entries.push_back({static_cast<int32_t>(b.next_offset()), "FIRST", 6 + 4 + 3});
  b.add("FIRST", "abc");
  s.entries.push_back({static_cast<int32_t>(b.next_offset()), "KEYS", 5 + 4 + 6});
  b.add_set("KEYS", {KeyDef{'a', {'b'}}, KeyDef{special_key(6), {}}});
  const std::vector<uint8_t> big = filled(10000, 3);
  s.entries.push_back({static_cast<int32_t>(b.next_offset()), "BIG", 4 + 4 + 10000});
  b.add("BIG", big);
  s.bytes = b.bytes();
  return s;
}

void expect_entries(const std::vector<ObjectEntry>& got, const std::vector<ObjectEntry>& want) {
  // A fatal assertion leaves only this helper, not the test that called it. A caller that goes on
  // to index by these entries has to check the sizes again itself.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].offset, want[i].offset) << i;
    EXPECT_EQ(got[i].name, want[i].name) << i;
    EXPECT_EQ(got[i].total_length, want[i].total_length) << i;
  }
}

TEST(ObjectDirectory, ListsObjectsInFileOrder) {
  const Sample s = sample_file();
  // Limits of 1 and 7 bytes per read make the length words and names arrive in pieces, so the scan
  // has to carry on after a short read.
  for (size_t max_read : {size_t{0}, size_t{1}, size_t{7}}) {
    SCOPED_TRACE(max_read);
    MemoryFile in(s.bytes);
    in.set_max_read(max_read);
    // The scan has to find the header itself wherever the file position was left.
    ASSERT_TRUE(in.seek(99).ok());
    // The stale entry must be gone afterwards. If the scan appended instead of starting afresh,
    // there would be four entries instead of three.
    std::vector<ObjectEntry> entries = {ObjectEntry{}};
    const ObjectIoResult r = read_object_directory(in, &entries);
    ASSERT_TRUE(r.ok()) << r.detail;
    expect_entries(entries, s.entries);
  }
}

// A file that ends exactly where an object could begin is complete, so the 5-byte header alone is
// success with no objects and not an unexpected end.
TEST(ObjectDirectory, HeaderOnlyFileIsEmpty) {
  MemoryFile in(ObjectFileBuilder().bytes());
  std::vector<ObjectEntry> entries;
  EXPECT_TRUE(read_object_directory(in, &entries).ok());
  EXPECT_TRUE(entries.empty());
}

// An error does not empty the result: the objects scanned before the damage stay in the vector,
// and each case states how many.
TEST(ObjectDirectory, RefusesBadFilesAndKeepsWhatCameBefore) {
  std::vector<uint8_t> name_257;
  put_u16(name_257, 257);
  // The file holds all 257 name bytes, so the refusal is about the length and not about a missing
  // end. The two further bytes stand where the body length would be and read as 0x6E6E, yet the
  // expected error is still malformed, not unexpected_eof.
  name_257.resize(2 + 257 + 2, 'n');
  std::vector<uint8_t> unterminated;
  put_u16(unterminated, 2);
  // The field is 2 bytes long and its last byte is 'B', where the terminating zero should be. The
  // two zeros after it are a body length of 0, so nothing else is wrong with the object.
  unterminated.insert(unterminated.end(), {'A', 'B', 0, 0});
  // The length word promises 6 name bytes and only 2 follow.
  std::vector<uint8_t> cut_name = {6, 0, 'A', 'B'};
  std::vector<uint8_t> long_body = encode_object("LONG", std::vector<uint8_t>(20, 'x'));
  // The body length still says 20 while 19 bytes are left, which tests that a scan notices a short
  // body although it has no need of the body's contents.
  long_body.resize(long_body.size() - 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    ObjectIoError error;
    size_t entries_before;
  };
  const Case cases[] = {
      {"empty file", {}, ObjectIoError::unexpected_eof, 0},
      {"four bytes", ObjectFileBuilder().no_header().add_raw(std::vector<uint8_t>{'O', 'R', 'Q', 1}).bytes(),
       ObjectIoError::unexpected_eof, 0},
      {"lower-case magic", ObjectFileBuilder().magic("orq").add("A", "x").bytes(),
       ObjectIoError::not_valid, 0},
      {"version 1,2", ObjectFileBuilder().version(1, 2).bytes(), ObjectIoError::refused_version, 0},
      {"version 0,1", ObjectFileBuilder().version(0, 1).bytes(), ObjectIoError::refused_version, 0},
      {"name cut by the end", ObjectFileBuilder().add("A", "x").add_raw(cut_name).bytes(),
       ObjectIoError::unexpected_eof, 1},
      {"one stray byte", ObjectFileBuilder().add("A", "x").add_raw(std::vector<uint8_t>{9}).bytes(),
       ObjectIoError::unexpected_eof, 1},
      {"body runs past the end", ObjectFileBuilder().add("A", "x").add_raw(long_body).bytes(),
       ObjectIoError::unexpected_eof, 1},
      {"name field of 257", ObjectFileBuilder().add_raw(name_257).bytes(), ObjectIoError::malformed, 0},
      {"unterminated name", ObjectFileBuilder().add("A", "").add("B", "").add_raw(unterminated).bytes(),
       ObjectIoError::malformed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile in(c.bytes);
    std::vector<ObjectEntry> entries;
    const ObjectIoResult r = read_object_directory(in, &entries);
    EXPECT_EQ(r.error, c.error) << r.detail;
    EXPECT_EQ(entries.size(), c.entries_before);
  }
}

TEST(ObjectDirectory, SystemErrorsAreReadFailures) {
  const Sample s = sample_file();
  // Failing from the first, second or third read on strikes the scan at different stages. Each
  // time the errno must come through in the status, and the failure must not pass for the end of
  // the file.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    MemoryFile in(s.bytes);
    in.fail_reads_from(nth, EIO);
    std::vector<ObjectEntry> entries;
    const ObjectIoResult r = read_object_directory(in, &entries);
    EXPECT_EQ(r.error, ObjectIoError::read_failed);
    EXPECT_EQ(r.status.error, EIO);
  }
}

TEST(ObjectCopy, CopiesEveryObjectUnchanged) {
  const Sample s = sample_file();
  MemoryFile in(s.bytes);
  std::vector<ObjectEntry> entries;
  ASSERT_TRUE(read_object_directory(in, &entries).ok());
  MemoryFile out;
  ASSERT_TRUE(write_object_header(out).ok());
  // Objects lie back to back with no padding, so the header plus a copy of each object in
  // directory order rebuilds the input exactly.
  for (const ObjectEntry& e : entries) ASSERT_TRUE(copy_object(e, in, out).ok()) << e.name;
  EXPECT_EQ(out.data(), s.bytes);
  std::vector<uint8_t> whole;
  ASSERT_TRUE(read_object_bytes(entries[2], in, &whole).ok());
  // BIG is the last object, so its bytes run from its offset to the end of the file.
  EXPECT_EQ(whole, std::vector<uint8_t>(s.bytes.begin() + entries[2].offset, s.bytes.end()));
}

TEST(ObjectCopy, RenamedCopyChangesOnlyTheNameField) {
  const Sample s = sample_file();
  MemoryFile in(s.bytes);
  std::vector<ObjectEntry> entries;
  ASSERT_TRUE(read_object_directory(in, &entries).ok());
  for (const ObjectEntry& e : entries) {
    // The names cover a shorter field, one that grows by a single byte, and the longest allowed:
    // 255 characters and the zero byte fill a 256-byte field.
    for (const std::string& new_name : {std::string("X"), e.name + "*", std::string(255, 'L')}) {
      SCOPED_TRACE(e.name + " as " + new_name.substr(0, 10));
      MemoryFile out;
      ASSERT_TRUE(write_object_header(out).ok());
      ASSERT_TRUE(copy_object_renamed(e, in, out, new_name).ok());
      std::vector<ObjectEntry> copied;
      ASSERT_TRUE(read_object_directory(out, &copied).ok());
      ASSERT_EQ(copied.size(), 1u);
      EXPECT_EQ(copied[0].name, new_name);
      const size_t old_field = e.name.size() + 1;
      // Only the name field changes the length. FIRST renamed to X goes from 13 to 13 - 6 + 2 = 9
      // bytes.
      EXPECT_EQ(copied[0].total_length, e.total_length - old_field + new_name.size() + 1);
      // Body-length word and body are byte-identical.
      const auto old_rest = s.bytes.begin() + e.offset + 2 + static_cast<long>(old_field);
      EXPECT_TRUE(std::equal(old_rest, old_rest + (e.total_length - 2 - old_field),
                             out.data().begin() + 5 + 2 + static_cast<long>(new_name.size() + 1)));
    }
  }
}

TEST(ObjectCopy, RefusesARenameThatCouldNotBeReadBack) {
  const Sample s = sample_file();
  MemoryFile in(s.bytes);
  std::vector<ObjectEntry> entries;
  ASSERT_TRUE(read_object_directory(in, &entries).ok());
  MemoryFile out;
  // With its zero byte this name needs a 257-byte field, one more than the scan accepts.
  EXPECT_EQ(copy_object_renamed(entries[0], in, out, std::string(256, 'L')).error,
            ObjectIoError::malformed);
  ObjectFileBuilder near_limit;
  // An object named A has 6 bytes besides its body: two length words and a 2-byte name field. This
  // body therefore brings the object to exactly the limit.
  near_limit.add("A", std::vector<uint8_t>(MAX_OBJECT_LENGTH - 6, 'b'));
  MemoryFile big(near_limit.bytes());
  ASSERT_TRUE(read_object_directory(big, &entries).ok());
  ASSERT_EQ(entries[0].total_length, MAX_OBJECT_LENGTH);
  EXPECT_TRUE(copy_object_renamed(entries[0], big, out, "B").ok());
  // One more character takes the object to one byte over the limit. The check has to come before
  // the first write, because the size of out is compared next and must still be that of the single
  // accepted copy.
  EXPECT_EQ(copy_object_renamed(entries[0], big, out, "AB").error, ObjectIoError::malformed);
  EXPECT_EQ(out.data().size(), MAX_OBJECT_LENGTH) << "a refused copy writes nothing";
}

TEST(ObjectCopy, ReportsEveryFailureKind) {
  const Sample s = sample_file();
  std::vector<ObjectEntry> entries;
  {
    // The directory is read from the undamaged file in a scope of its own, so the faults set up
    // below can strike only the copy and not the scan.
    MemoryFile in(s.bytes);
    ASSERT_TRUE(read_object_directory(in, &entries).ok());
  }
  const ObjectEntry& big = entries[2];
  // A zero in fail_read, capacity or fail_write means that the fault is not set up, so each case
  // has one cause of failure.
  struct Case {
    const char* what;
    size_t input_size;     // the input cut to this many bytes
    int fail_read;         // n-th read fails with EIO
    size_t capacity;       // the output holds at most this
    int fail_write;        // n-th write fails with EACCES
    ObjectIoError error;
  };
  const Case cases[] = {
      {"input ends inside the object", s.bytes.size() - 1, 0, 0, 0, ObjectIoError::unexpected_eof},
      {"second chunk read fails", s.bytes.size(), 2, 0, 0, ObjectIoError::read_failed},
      {"disk full in the first chunk", s.bytes.size(), 0, 100, 0, ObjectIoError::disk_full},
      {"disk full in the last chunk", s.bytes.size(), 0, 9000, 0, ObjectIoError::disk_full},
      {"second write fails", s.bytes.size(), 0, 0, 2, ObjectIoError::write_failed},
  };
  for (const Case& c : cases) {
    for (bool renamed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (renamed ? " (renamed)" : ""));
      MemoryFile in(std::span(s.bytes).first(c.input_size));
      if (c.fail_read) in.fail_reads_from(c.fail_read, EIO);
      MemoryFile out;
      if (c.capacity) out.set_capacity(c.capacity);
      if (c.fail_write) out.fail_writes_from(c.fail_write, EACCES);
      const ObjectIoResult r =
          renamed ? copy_object_renamed(big, in, out, "NEW") : copy_object(big, in, out);
      EXPECT_EQ(r.error, c.error);
      // The status is compared only where the error comes from a failed system call. The other
      // kinds are judged by the error alone.
      if (c.error == ObjectIoError::read_failed) {
        EXPECT_EQ(r.status.error, EIO);
      }
      if (c.error == ObjectIoError::write_failed) {
        EXPECT_EQ(r.status.error, EACCES);
      }
    }
  }
  // The entry still describes the full object, so the end turns up only while the object is being
  // read.
  MemoryFile cut(std::span(s.bytes).first(s.bytes.size() - 1));
  std::vector<uint8_t> whole;
  EXPECT_EQ(read_object_bytes(big, cut, &whole).error, ObjectIoError::unexpected_eof);
}

TEST(ObjectWrite, WritesWhatTheFixtureBuilds) {
  const std::vector<uint8_t> body = orq::testing::set_body({KeyDef{'q', {'r'}}});
  MemoryFile out;
  ASSERT_TRUE(write_object_header(out).ok());
  ASSERT_TRUE(write_object(out, "SET", body).ok());
  ASSERT_TRUE(write_object(out, "EMPTY", {}).ok());
  EXPECT_EQ(out.data(), ObjectFileBuilder().add("SET", body).add("EMPTY", "").bytes());
  EXPECT_EQ(write_object(out, std::string(256, 'n'), {}).error, ObjectIoError::malformed);
  // The 6 bytes around the body of an object named N make this MAX_OBJECT_LENGTH + 1, the smallest
  // total that is refused.
  EXPECT_EQ(write_object(out, "N", std::vector<uint8_t>(MAX_OBJECT_LENGTH - 5, 0)).error,
            ObjectIoError::malformed);
  MemoryFile full;
  // Only 3 of the 5 header bytes fit, and a partly written header has to be reported as a full
  // disk.
  full.set_capacity(3);
  EXPECT_EQ(write_object_header(full).error, ObjectIoError::disk_full);
}


// A small file whose objects, at the block sizes below, put every kind of
// block edge somewhere: inside a length word, between a name and its body
// length, at a body's last byte.
std::vector<uint8_t> small_file() {
  return ObjectFileBuilder()
      .add("A", "")
      .add("NAME", "body")
      .add_set("SET", {KeyDef{'a', {'b'}}, KeyDef{special_key(6), {}}})
      .add("LONGER NAME", filled(37, 5))
      .add("Z", "z")
      .bytes();
}

struct ScanResult {
  ObjectIoResult result;
  std::vector<ObjectEntry> entries;
};

// The detail text is compared too, so the buffered code has to word its errors exactly as the File
// code does.
void expect_same_result(const ObjectIoResult& got, const ObjectIoResult& want) {
  EXPECT_EQ(got.error, want.error);
  EXPECT_EQ(got.status.error, want.status.error);
  EXPECT_EQ(got.detail, want.detail);
}

// Each inputs' directory, object bytes and copies through the File
// operations, to compare the buffered ones with.
struct Reference {
  // The objects and renamed vectors run parallel to scan.entries: index i in each belongs to the
  // same object.
  ScanResult scan;
  std::vector<std::vector<uint8_t>> objects;
  std::vector<std::vector<uint8_t>> renamed;  // under "R", after a header
};

Reference reference_of(const std::vector<uint8_t>& bytes) {
  Reference ref;
  MemoryFile in(bytes);
  // The scan may fail here, as damaged files are compared too. The objects listed before the
  // failure are complete, so reading and copying them is still expected to succeed.
  ref.scan.result = read_object_directory(in, &ref.scan.entries);
  for (const ObjectEntry& e : ref.scan.entries) {
    std::vector<uint8_t> whole;
    EXPECT_TRUE(read_object_bytes(e, in, &whole).ok());
    ref.objects.push_back(whole);
    MemoryFile out;
    EXPECT_TRUE(write_object_header(out).ok());
    EXPECT_TRUE(copy_object_renamed(e, in, out, "R").ok());
    ref.renamed.push_back(out.data());
  }
  return ref;
}

// Compares the buffered operations on `bytes` with the File ones at each
// of the block sizes.
void expect_agreement(const std::vector<uint8_t>& bytes, size_t first_block, size_t last_block) {
  const Reference ref = reference_of(bytes);
  for (size_t block = first_block; block <= last_block; ++block) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes, block " + std::to_string(block));
    MemoryFile in(bytes);
    BlockReader reader(in, block);
    ScanResult scan;
    scan.result = read_object_directory(reader, &scan.entries);
    expect_same_result(scan.result, ref.scan.result);
    expect_entries(scan.entries, ref.scan.entries);
    // The assertion inside expect_entries does not stop this loop, and going on with differing
    // counts could index past the end of ref.objects.
    if (scan.entries.size() != ref.scan.entries.size()) continue;
    // Objects read back to front, so that reads jump backwards too.
    for (size_t i = scan.entries.size(); i-- > 0;) {
      const ObjectEntry& e = scan.entries[i];
      std::vector<uint8_t> object;
      ASSERT_TRUE(read_object_bytes(e, reader, &object).ok());
      EXPECT_EQ(object, ref.objects[i]);
      MemoryFile out;
      BlockWriter writer(out, block);
      ASSERT_TRUE(write_object_header(writer).ok());
      ASSERT_TRUE(copy_object_renamed(e, reader, writer, "R").ok());
      // The writer holds back a partly filled block, so out is complete only after the flush.
      ASSERT_TRUE(flush_output(writer).ok());
      EXPECT_EQ(out.data(), ref.renamed[i]);
    }
    MemoryFile out;
    BlockWriter writer(out, block);
    size_t copied = 0;
    // One writer takes the objects one after another without a file header, so objects also begin
    // in the middle of a block.
    for (const ObjectEntry& e : scan.entries) {
      ASSERT_TRUE(copy_object(e, reader, writer).ok());
      copied += e.total_length;
    }
    ASSERT_TRUE(flush_output(writer).ok());
    std::vector<uint8_t> objects;
    // The scanned objects are contiguous from byte 5 on. small_file cut to 30 bytes has two whole
    // objects, 6 + 13 = 19 bytes, so bytes 5 to 23 are expected. Without the guard, an input
    // shorter than 5 bytes would form an iterator past its end.
    if (copied > 0) objects.assign(bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(copied));
    EXPECT_EQ(out.data(), objects);
  }
}

TEST(BufferedObjectIo, AgreesWithTheFileOperationsAtEveryBlockSize) {
  // Blocks smaller than a scan window, over a small file cut at every length
  // and a few damaged ones.
  const std::vector<uint8_t> whole = small_file();
  // The cuts run from the empty file to the whole one, so the end falls once at every position in
  // the header, a length word, a name and a body.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    expect_agreement(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)), 1,
                     48);
  }
  // The fourth and last name byte is 'D' and not zero. The object before it must still be listed
  // by both scans.
  const std::vector<uint8_t> unterminated_name = {4, 0, 'A', 'B', 'C', 'D', 0, 0};
  expect_agreement(ObjectFileBuilder().add("OK", "x").add_raw(unterminated_name).bytes(), 1, 48);
  expect_agreement(ObjectFileBuilder().version(0, 1).add("OK", "x").bytes(), 1, 48);
  expect_agreement(ObjectFileBuilder().magic("ORX").bytes(), 1, 48);
  // Blocks that hold a window, which the scan then reads in place, over a
  // file of many objects, one of them longer than the blocks.
  ObjectFileBuilder many;
  // Body sizes are 13i modulo 70, so they run 0, 13, 26 and drop to 8 at i = 6. The uneven lengths
  // spread the object starts over different places in the blocks.
  for (int i = 0; i < 40; ++i) many.add("OBJECT" + std::to_string(i), filled(static_cast<size_t>(i * 13 % 70), 1));
  many.add("LONG", filled(900, 2)).add("LAST", "z");
  const std::vector<uint8_t> bytes = many.bytes();
  // The largest object head is 2 + 256 + 2 = 260 bytes, which the smallest block here just holds.
  // LONG takes 909 bytes and so spans several blocks at each size.
  expect_agreement(bytes, 260, 420);
  // Between 37 and 703 bytes come off the end. LAST is 10 bytes and LONG 909, so each cut falls in
  // the body of LONG, after 40 whole objects.
  for (size_t cut = 1; cut < 20; ++cut) {
    expect_agreement(std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<long>(cut * 37)),
                     260, 300);
  }
}

TEST(BufferedObjectIo, ObjectsAcrossAndAtBlockEdges) {
  // With 16-byte blocks the first object ends exactly at the end of the
  // first block and the third object's name-length word straddles the
  // second edge (bytes 31 and 32); with 41-byte blocks that object's
  // body-length word straddles the first edge (bytes 40 and 41).
  ObjectFileBuilder b;
  b.add("A", std::string(16 - 5 - 2 - 2 - 2, 'a'));  // 5 + 11 = 16
  b.add("NAME", std::string(31 - 16 - 2 - 5 - 2, 'b'));  // ends at 31
  b.add("LONGER", std::string(20, 'c'));  // N at bytes 31-32, M at 40-41
  b.add("Z", "");
  const std::vector<uint8_t> bytes = b.bytes();
  std::vector<ObjectEntry> entries;
  MemoryFile plain(bytes);
  ASSERT_TRUE(read_object_directory(plain, &entries).ok());
  // These assertions pin the layout, so that a change in the builder fails here and does not
  // quietly move the edges away from the places under test.
  ASSERT_EQ(entries[0].offset + entries[0].total_length, 16);
  ASSERT_EQ(entries[1].offset + entries[1].total_length, 31);
  ASSERT_EQ(entries[2].offset + 2 + 7, 40);
  expect_agreement(bytes, 16, 16);
  expect_agreement(bytes, 41, 41);
}

TEST(BufferedObjectIo, WritesWhatTheFileOperationsWrite) {
  const std::vector<uint8_t> body = orq::testing::set_body({KeyDef{'q', {'r'}}});
  MemoryFile direct;
  ASSERT_TRUE(write_object_header(direct).ok());
  ASSERT_TRUE(write_object(direct, "SET", body).ok());
  ASSERT_TRUE(write_object(direct, "", {}).ok());
  MemoryFile buffered;
  // The first 8 bytes of SET, its length words and name field, already overrun a 7-byte block, so
  // one object has to be split over several writes.
  BlockWriter writer(buffered, 7);
  ASSERT_TRUE(write_object_header(writer).ok());
  ASSERT_TRUE(write_object(writer, "SET", body).ok());
  ASSERT_TRUE(write_object(writer, "", {}).ok());
  // The refusal must leave nothing in the writer's buffer, because the flushed output is compared
  // with a file that never saw this call.
  EXPECT_EQ(write_object(writer, std::string(256, 'n'), {}).error, ObjectIoError::malformed);
  ASSERT_TRUE(flush_output(writer).ok());
  EXPECT_EQ(buffered.data(), direct.data());
}

TEST(BufferedObjectIo, FailuresMapAsForAFile) {
  const Sample s = sample_file();
  const ObjectEntry& big = s.entries[2];
  {
    MemoryFile in(s.bytes);
    in.set_max_read(1000);
    in.fail_reads_from(3, EIO);  // the first block arrives in pieces; the third fails
    // Filling a 4096-byte block takes five reads of at most 1000 bytes, so the failure comes with
    // 2000 bytes already in hand.
    BlockReader reader(in, 4096);
    std::vector<ObjectEntry> entries;
    const ObjectIoResult r = read_object_directory(reader, &entries);
    EXPECT_EQ(r.error, ObjectIoError::read_failed);
    EXPECT_EQ(r.status.error, EIO);
  }
  {
    MemoryFile cut(std::span(s.bytes).first(s.bytes.size() - 1));
    BlockReader reader(cut);
    std::vector<uint8_t> whole;
    EXPECT_EQ(read_object_bytes(big, reader, &whole).error, ObjectIoError::unexpected_eof);
  }
  for (bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "renamed" : "plain");
    MemoryFile in(s.bytes);
    BlockReader reader(in);
    MemoryFile full;
    full.set_capacity(9000);
    BlockWriter writer(full, 4096);
    ObjectIoResult r = renamed ? copy_object_renamed(big, reader, writer, "NEW")
                               : copy_object(big, reader, writer);
    // The copy may succeed while its last bytes are still in the buffer, so a full disk can show
    // up as late as the flush. Two 4096-byte blocks fit in 9000 bytes, but the whole 10008 do not.
    if (r.ok()) r = flush_output(writer);
    EXPECT_EQ(r.error, ObjectIoError::disk_full);
    MemoryFile refusing;
    refusing.fail_writes_from(1, EACCES);
    BlockWriter refused(refusing, 4096);
    // No flush is needed here: the object is larger than two blocks, so the copy itself has to
    // write and must report the refusal.
    r = copy_object(big, reader, refused);
    EXPECT_EQ(r.error, ObjectIoError::write_failed);
    EXPECT_EQ(r.status.error, EACCES);
  }
}

}  // namespace
}  // namespace orq::formats
