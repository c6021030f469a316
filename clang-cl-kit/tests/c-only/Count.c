/* A program in C that calls the counter DLL it links. */
#include <stdio.h>

__declspec(dllimport) int countCall(void);

int main(void) {
  int last = 0;
  for (int i = 0; i < 3; ++i) last = countCall();
  printf("counted %d\n", last);
  return 0;
}
