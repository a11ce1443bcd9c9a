#include "model/overwrite_answer.h"

#include "platform/key_codes.h"

bool OverwriteAnswerIsYes(const std::string& key) {
  if (key == EnterKey) return true;
  if (key.size() != 1) return false;
  const unsigned char c = static_cast<unsigned char>(key[0]);
  return c >= 32 && c != 'N' && c != 'n';
}
