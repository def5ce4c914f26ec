#include "app/import/PictureImport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <mutex>

#include "app/import/PictureReader.h"
#include "base/SizeLimits.h"
#include "files/QuotedText.h"

namespace {

struct Module {
  ShadixReadPicture read = nullptr;
  ShadixLooksLikePicture looks = nullptr;
  std::string problem;  // why it could not be loaded
};

// The module lives at ../SHADIX_MODULE_DIR from the program's own folder,
// both in the build tree and installed (/usr/bin and
// /usr/lib/<multiarch>/shadix): found from the program's path, never from
// the environment or the working folder.
std::string ModulePath() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return SHADIX_PICTURE_MODULE;
  std::string path(exe, size_t(n));
  path.erase(path.rfind('/') + 1);
  return path + "../" SHADIX_MODULE_DIR "/" SHADIX_PICTURE_MODULE;
}

const Module& LoadedModule() {
  static Module module;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string path = ModulePath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      module.problem = "picture support is not installed (" + Escaped(why ? why : path) + ")";
      return;
    }
    module.read = reinterpret_cast<ShadixReadPicture>(dlsym(handle, SHADIX_READ_PICTURE));
    module.looks = reinterpret_cast<ShadixLooksLikePicture>(dlsym(handle, SHADIX_LOOKS_LIKE_PICTURE));
    if (!module.read || !module.looks) module.problem = "picture support is broken (" + Escaped(path) + ")";
  });
  return module;
}

struct Target {
  TBitmap* bitmap;
  const std::atomic<bool>* cancel;
};

bool Resize(void* context, int width, int height) {
  try {
    static_cast<Target*>(context)->bitmap->SetSize(width, height);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

unsigned char* TargetScanLine(void* context, int y) {
  return static_cast<unsigned char*>(static_cast<Target*>(context)->bitmap->ScanLine(y));
}

bool Cancelled(void* context) {
  const std::atomic<bool>* cancel = static_cast<Target*>(context)->cancel;
  return cancel && cancel->load(std::memory_order_relaxed);
}

}  // namespace

bool LooksLikePicture(const std::string& path) {
  const Module& module = LoadedModule();
  return module.looks && module.looks(path.c_str());
}

void ReadPicture(const std::string& path, TBitmap* into, const std::atomic<bool>* cancel) {
  const std::string start = "cannot read the picture " + Quoted(path) + ": ";
  const Module& module = LoadedModule();
  if (!module.read) throw InputError(start + module.problem);
  // Decoded into a bitmap of its own first: a failure leaves `into` as it
  // was.  An empty bitmap is decoded into directly, saving a copy of the
  // largest pictures (0.8 GB), and emptied again on failure.
  TBitmap own;
  TBitmap& picture = into->Width() == 0 && into->Height() == 0 ? *into : own;
  Target context{&picture, cancel};
  const ShadixPictureTarget target{&context, Resize, TargetScanLine, Cancelled};
  char reason[512] = "";
  if (!module.read(path.c_str(), &target, shadix::kMaxPictureSide, reason, sizeof reason)) {
    picture.SetSize(0, 0);
    if (cancel && cancel->load()) throw PictureCancelled(start + "cancelled");
    throw InputError(start + Escaped(reason));
  }
  if (&picture == into) return;
  into->SetSize(picture.Width(), picture.Height());
  const size_t bytes = size_t(picture.Width()) * 3;
  for (int y = 0; y < picture.Height(); ++y)
    std::copy_n(static_cast<const uint8_t*>(picture.ScanLine(y)), bytes, static_cast<uint8_t*>(into->ScanLine(y)));
}
