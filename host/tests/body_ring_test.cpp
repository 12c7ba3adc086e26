#include "http/body_ring.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include "http/ring_views.h"

#include <future>
#include <optional>
#include <string>
#include <thread>

namespace quenby {
namespace {

using std::chrono::milliseconds;

// What the page gets of a region: the copied bytes, or what the page channel copies in place
// through its views of the read-only descriptor.
std::string bytesOf(const BodyRing& ring, const BodyRing::Region& region) {
  if (!region.inPlace) return region.copied;
  static RingViews views(2);
  std::string out(region.length, '\0');
  UniqueFd file = ring.readOnlyFd();
  EXPECT_TRUE(views.copy(file.get(), region.offset, region.length, out.data()));
  return out;
}

std::string pattern(size_t size) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return out;
}

TEST(BodyRing, BodiesArriveIntactThroughWrapAroundAndBackpressure) {
  // A body many times the ring, written in uneven pieces while the reader takes uneven batches.
  struct Case {
    size_t capacity, body, piece, batch;
  };
  for (Case c : {Case{64, 1000, 7, 16}, Case{64, 1000, 100, 64}, Case{4096, 100000, 1500, 1000}, Case{10, 10, 10, 3}}) {
    BodyRing ring(c.capacity);
    std::string body = pattern(c.body);
    std::thread writer([&] {
      for (size_t at = 0; at < body.size(); at += c.piece)
        ASSERT_TRUE(ring.write(body.data() + at, std::min(c.piece, body.size() - at)));
      ring.finish("");
    });
    std::string received;
    for (;;) {
      BodyRing::Region region = ring.next(c.batch, milliseconds(1));
      EXPECT_LE(region.length, c.batch);
      if (region.inPlace) EXPECT_LE(region.offset + region.length, c.capacity);  // regions never wrap
      // The end is always copied out, so a finished ring holds nothing a reader may still read.
      EXPECT_EQ(region.end, !region.inPlace);
      received += bytesOf(ring, region);
      if (region.end) break;
      ASSERT_LE(received.size(), body.size());
    }
    writer.join();
    EXPECT_EQ(received, body) << "capacity " << c.capacity << ", piece " << c.piece << ", batch " << c.batch;
  }
}

TEST(BodyRing, AFullRingHoldsTheWriterUntilARegionIsFreed) {
  BodyRing ring(8);
  ASSERT_TRUE(ring.write("abcdefgh", 8));
  auto blocked = std::async(std::launch::async, [&] { return ring.write("ij", 2); });
  EXPECT_EQ(blocked.wait_for(milliseconds(50)), std::future_status::timeout);
  BodyRing::Region first = ring.next(5, milliseconds(0));
  EXPECT_EQ(bytesOf(ring, first), "abcde");
  // The region handed out stays intact until the next read: still no room.
  EXPECT_EQ(blocked.wait_for(milliseconds(50)), std::future_status::timeout);
  BodyRing::Region second = ring.next(8, milliseconds(0));
  EXPECT_TRUE(blocked.get());
  EXPECT_EQ(bytesOf(ring, second), "fgh");
  ring.finish("");
  BodyRing::Region last = ring.next(8, milliseconds(0));
  EXPECT_EQ(bytesOf(ring, last), "ij");
  EXPECT_TRUE(last.end);
}

TEST(BodyRing, AReadThatMustNotWaitAnswersOnlyAFullBatchTheEndOrAnError) {
  BodyRing ring(16);
  ASSERT_TRUE(ring.write("abc", 3));
  EXPECT_FALSE(ring.nextReady(4));
  ASSERT_TRUE(ring.write("d", 1));
  auto full = ring.nextReady(4);
  ASSERT_TRUE(full);
  EXPECT_EQ(bytesOf(ring, *full), "abcd");
  ASSERT_TRUE(ring.write("e", 1));
  EXPECT_FALSE(ring.nextReady(4));                 // frees "abcd" all the same
  ASSERT_TRUE(ring.write("fghijklmnopqrst", 15));  // fits only because "abcd" was freed
  ring.finish("");
  std::string rest;
  for (bool end = false; !end;) {
    auto region = ring.nextReady(64);
    ASSERT_TRUE(region);
    rest += bytesOf(ring, *region);
    end = region->end;
  }
  EXPECT_EQ(rest, "efghijklmnopqrst");
  ring.cancel();
  EXPECT_THROW(ring.nextReady(4), std::runtime_error);
}

TEST(BodyRing, EndErrorsAndCancellation) {
  {  // An empty body ends at once.
    BodyRing ring(16);
    ring.finish("");
    BodyRing::Region region = ring.next(16, milliseconds(100));
    EXPECT_EQ(region.length, 0u);
    EXPECT_TRUE(region.end);
  }
  {  // An error after some data: the data first, not marked as the end, then the error.
    BodyRing ring(16);
    ASSERT_TRUE(ring.write("abc", 3));
    ring.finish("Connection reset");
    BodyRing::Region region = ring.next(16, milliseconds(0));
    EXPECT_EQ(bytesOf(ring, region), "abc");
    EXPECT_FALSE(region.end);
    EXPECT_THROW(ring.next(16, milliseconds(0)), std::runtime_error);
  }
  {  // Cancelling wakes a reader waiting for data and a writer waiting for room.
    BodyRing reading(16), writing(4);
    auto reader = std::async(std::launch::async, [&] { return reading.next(16, milliseconds(0)); });
    ASSERT_TRUE(writing.write("full", 4));
    auto writer = std::async(std::launch::async, [&] { return writing.write("more", 4); });
    EXPECT_EQ(reader.wait_for(milliseconds(50)), std::future_status::timeout);
    reading.cancel();
    writing.cancel();
    EXPECT_THROW(reader.get(), std::runtime_error);
    EXPECT_FALSE(writer.get());
    EXPECT_THROW(reading.next(16, milliseconds(0)), std::runtime_error);
  }
}

TEST(BodyRingPool, FinishedRingsComeBackWipedAndOnlyAFewAreKept) {
  BodyRingPool pool(64, 2);
  auto first = pool.take();
  const BodyRing* address = first.get();
  ASSERT_TRUE(first->write("secret", 6));
  first->finish("");
  EXPECT_EQ(bytesOf(*first, first->next(64, milliseconds(0))), "secret");
  first.reset();
  EXPECT_EQ(pool.keptCount(), 1u);

  auto again = pool.take();
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(bytesOf(*again, {0, 6, false, true, {}}), std::string(6, '\0'));
  // A new body: no end, no error, no cancellation left over.
  ASSERT_TRUE(again->write("next", 4));
  BodyRing::Region region = again->next(64, milliseconds(0));
  EXPECT_EQ(bytesOf(*again, region), "next");
  EXPECT_EQ(region.offset, 0u);
  EXPECT_FALSE(region.end);

  // A body cancelled while a region of it was out: the region may still be read, so no reuse.
  again->cancel();
  again.reset();
  EXPECT_EQ(pool.keptCount(), 0u);

  std::vector<std::shared_ptr<BodyRing>> many{pool.take(), pool.take(), pool.take()};
  many.clear();
  EXPECT_EQ(pool.keptCount(), 2u);
}

TEST(BodyRing, OtherProcessesGetAReadOnlySealedDescriptor) {
  BodyRing ring(4096);
  UniqueFd file = ring.readOnlyFd();
  EXPECT_LT(::write(file.get(), "x", 1), 0);
  EXPECT_EQ(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0), MAP_FAILED);
  // Fixed at its size for good: a reader's mapping of it always has every byte behind it.
  int seals = fcntl(file.get(), F_GET_SEALS);
  EXPECT_EQ(seals & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL), F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  // Reopened for writing through /proc, as a reader could: still nothing to write with.
  UniqueFd reopened(::open(("/proc/self/fd/" + std::to_string(file.get())).c_str(), O_RDWR | O_CLOEXEC));
  if (reopened) {
    EXPECT_LT(::write(reopened.get(), "x", 1), 0);
    EXPECT_EQ(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, reopened.get(), 0), MAP_FAILED);
  }
  // The host's own view still writes: a body goes through whole.
  ASSERT_TRUE(ring.write("abc", 3));
  ring.finish("");
  EXPECT_EQ(ring.next(4096, std::chrono::milliseconds(0)).copied, "abc");
}

TEST(RingViews, RefuseWhatCouldFaultKeepFewAndLetGoOfUnusedOnes) {
  RingViews views(2);
  BodyRing first(4096), second(4096), third(4096);
  ASSERT_TRUE(first.write("one.", 4));
  ASSERT_TRUE(second.write("two.", 4));
  ASSERT_TRUE(third.write("three", 5));
  auto read = [&](BodyRing& ring, uint64_t offset, size_t length) -> std::optional<std::string> {
    std::string out(length, '\0');
    UniqueFd file = ring.readOnlyFd();
    if (!views.copy(file.get(), offset, length, out.data())) return std::nullopt;
    return out;
  };

  // Regions reaching past the file, offsets that would wrap around, and a file that could shrink
  // (sealed against growing only).
  EXPECT_EQ(read(first, 4093, 4), std::nullopt);
  EXPECT_EQ(read(first, UINT64_MAX - 1, 4), std::nullopt);
  UniqueFd unsealed(memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  ASSERT_EQ(ftruncate(unsealed.get(), 4096), 0);
  ASSERT_EQ(fcntl(unsealed.get(), F_ADD_SEALS, F_SEAL_GROW), 0);
  char out[4];
  EXPECT_FALSE(views.copy(unsealed.get(), 0, 4, out));
  EXPECT_EQ(views.mappedCount(), 0u);

  // The least recently used view goes first; every read sees its own file's bytes.
  EXPECT_EQ(read(first, 0, 4), "one.");
  EXPECT_EQ(read(second, 0, 4), "two.");
  EXPECT_EQ(read(first, 0, 4), "one.");
  EXPECT_EQ(read(third, 0, 5), "three");
  EXPECT_EQ(views.mappedCount(), 2u);
  EXPECT_EQ(read(second, 0, 4), "two.");
  EXPECT_EQ(read(third, 0, 5), "three");
  EXPECT_EQ(views.mappedCount(), 2u);

  auto between = std::chrono::steady_clock::now();
  EXPECT_EQ(read(first, 0, 4), "one.");
  views.releaseUsedBefore(between);
  EXPECT_EQ(views.mappedCount(), 1u);
  EXPECT_EQ(read(third, 0, 5), "three");
  views.releaseUsedBefore(std::chrono::steady_clock::now() + std::chrono::seconds(1));
  EXPECT_EQ(views.mappedCount(), 0u);
}

}  // namespace
}  // namespace quenby
