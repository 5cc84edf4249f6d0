#pragma once
// Byte streams of the run-time layer: the abstract TStream with its positioning and buffer
// helpers, a growable TMemoryStream and a TFileStream over a POSIX file descriptor.
#include <cstdint>
#include <string>
#include <vector>

namespace tsq {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads or writes at most count bytes and returns how many were moved.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t newSize) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

  // Move exactly count bytes or raise EReadError / EWriteError.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's position on; count 0 copies all of source from its start.
  // Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);

protected:
  // The message of a write that moved nothing: "Stream write error", with the reason where the
  // stream knows one.
  virtual std::string WriteErrorMessage() const { return "Stream write error"; }
};

class TMemoryStream : public TStream {
public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t newSize) override;

  void Clear();
  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  // The whole content as bytes, whatever the position.
  std::string ToString() const { return std::string(data_.begin(), data_.end()); }

private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

// Open modes, combinable like the run-time's: one access mode, or fmCreate.
constexpr uint32_t fmOpenRead = 0x0000;
constexpr uint32_t fmOpenWrite = 0x0001;
constexpr uint32_t fmOpenReadWrite = 0x0002;
constexpr uint32_t fmCreate = 0xFF00;
// Refuse to follow a symbolic link in the last path element (with fmCreate: never write through one).
constexpr uint32_t fmNoFollow = 0x10000;

class TFileStream : public TStream {
public:
  // Opens or creates fileName; raises EFOpenError or EFCreateError with the system's reason.
  // rights are the permission bits of a file that fmCreate makes. shownName is the file that
  // messages name where fileName is only a way to reach it (a save's nameless file, opened as
  // "/proc/self/fd/<n>", stands for the file the user saves); empty: fileName itself.
  TFileStream(const std::string& fileName, uint32_t mode, uint32_t rights = 0666, const std::string& shownName = {});
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

  // Pushes written data to the storage device (fsync); false when the system refuses.
  bool Flush();
  const std::string& FileName() const { return fileName_; }
  // The file named to the user.
  const std::string& ShownName() const { return shownName_; }
  int Handle() const { return fd_; }

protected:
  // With the system's reason for the last write that failed ("No space left on device").
  std::string WriteErrorMessage() const override;

private:
  std::string fileName_;
  std::string shownName_;
  int fd_ = -1;
  int writeError_ = 0;  // errno of the last write that failed
};

}  // namespace tsq
