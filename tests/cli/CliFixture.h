#pragma once
// lumaro-cli run in process on a scratch folder of its own, with small test
// pictures written as BMP files.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "TempDirectory.h"
#include "cli/CliRunner.h"

namespace lumaro::testing {

struct CliResult {
  int code = 0;
  QString out;
  QString err;
};

class CliFixture : public ::testing::Test {
 protected:
  CliResult Run(QStringList arguments, FileSystem& fileSystem = SystemFileSystem()) {
    arguments.prepend(Scratch());
    arguments.prepend(QStringLiteral("--scratch"));
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = RunCli(arguments, out, err, fileSystem);
    out.flush();
    err.flush();
    return result;
  }
  QString File(const char* name) { return temp.Path() + QString::fromLatin1(name); }
  QString Scratch() const { return temp.Path() + QStringLiteral("scratch"); }

  // A 24-bit bottom-up BMP whose row y (from the bottom) holds the bytes
  // byte(y, i), i < 3 x width.
  static QByteArray Bmp24(int width, int height, const std::function<uint8_t(int, int)>& byte) {
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bytes(54 + height * stride, '\0');
    auto put32 = [&](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = char(uint8_t(v >> (8 * i)));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, uint32_t(height * stride));
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * 3; ++i) bytes[54 + y * stride + i] = char(byte(y, i));
    return bytes;
  }

  QString WriteFile(const char* name, const QByteArray& bytes) {
    const QString path = File(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // A 3 x 2 BMP: bottom row blue, green, red; top row black, white, grey.
  QString WriteBmp() {
    static const uint8_t rows[2][9] = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 0, 0, 255, 255, 255, 10, 20, 30}};
    return WriteFile("in.bmp", Bmp24(3, 2, [](int y, int i) { return rows[y][i]; }));
  }

  TempDirectory temp;
};

}  // namespace lumaro::testing
