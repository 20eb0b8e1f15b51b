// Compares screenshots pixel by pixel: two PNG files, or two folders (files of the same name). For each pair it
// prints the largest channel difference, the mean one, and the share of pixels off by more than 8 levels (what a
// player could notice); --out DIR writes each pair's difference, brightened, as DIR/NAME.
//   ./build/bench/shot_diff before/ after/ [--out diffs/]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

SDL_Surface* load(const fs::path& p) {
  SDL_Surface* s = IMG_Load(p.string().c_str());
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// 0: same to a player, 1: differs, 2: cannot compare.
int compare(const fs::path& a, const fs::path& b, const fs::path& outDir) {
  SDL_Surface* sa = load(a);
  SDL_Surface* sb = load(b);
  if (!sa || !sb || sa->w != sb->w || sa->h != sb->h) {
    std::printf("%-28s cannot compare (%s)\n", a.filename().string().c_str(), !sa || !sb ? "unreadable" : "sizes differ");
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return 2;
  }
  const int w = sa->w, h = sa->h;
  int worst = 0;
  double sum = 0;
  long noticeable = 0;
  SDL_Surface* d = outDir.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sa->pixels) + y * sa->pitch);
    const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sb->pixels) + y * sb->pitch);
    uint32_t* rd = d ? reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d->pixels) + y * d->pitch) : nullptr;
    for (int x = 0; x < w; ++x) {
      int px = 0;
      uint32_t out = 0xff000000u;
      for (int sh : {16, 8, 0}) {
        const int k = std::abs(int((ra[x] >> sh) & 255) - int((rb[x] >> sh) & 255));
        px = std::max(px, k);
        out |= uint32_t(std::min(255, k * 8)) << sh;
      }
      worst = std::max(worst, px);
      sum += px;
      if (px > 8) ++noticeable;
      if (rd) rd[x] = out;
    }
  }
  const double share = 100.0 * double(noticeable) / double(w * h);
  std::printf("%-28s max %3d  mean %6.3f  off by >8: %6.3f %%\n", a.filename().string().c_str(), worst, sum / double(w * h),
              share);
  if (d) {
    fs::create_directories(outDir);
    IMG_SavePNG(d, (outDir / a.filename()).string().c_str());
    SDL_FreeSurface(d);
  }
  SDL_FreeSurface(sa);
  SDL_FreeSurface(sb);
  return share > 0.5 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  fs::path outDir;
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    if (s == "--out" && i + 1 < argc) outDir = argv[++i];
    else args.push_back(s);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: shot_diff A.png B.png | DIR_A DIR_B [--out DIR]\n");
    return 2;
  }
  const fs::path a = args[0], b = args[1];
  int worst = 0;
  if (fs::is_directory(a)) {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(a))
      if (e.path().extension() == ".png" && fs::exists(b / e.path().filename())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    for (const fs::path& n : names) worst = std::max(worst, compare(a / n, b / n, outDir));
    std::printf("%zu pairs compared\n", names.size());
  } else {
    worst = compare(a, b, outDir);
  }
  return worst;
}
