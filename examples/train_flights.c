/* Lists the training flights a training clock holds.
 *
 *   train_flights PORT
 *
 * Build:
 *   cc -std=c99 train_flights.c $(pkg-config --cflags --libs trainclock)
 */
#include <stdio.h>

#include <portlink.h>
#include <trainclock.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: train_flights PORT\n");
        return 2;
    }
    const uint32_t port = IFD_OpenPort(argv[1], NULL);
    if (!port) {
        fprintf(stderr, "train_flights: cannot open %s\n", argv[1]);
        return 1;
    }
    uint32_t count = 0;
    /* The count bounds the loop below; on failure the port is still closed before the program
       exits with 1. */
    if (PGT_GetTrainCount(port, &count) != DEV_OK) {
        fprintf(stderr, "train_flights: PGT_GetTrainCount failed, error %ld\n", (long)IFD_GetErrCode(port));
        IFD_ClosePort(port);
        return 1;
    }
    printf("%lu training flights\n", (unsigned long)count);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t train = 0, third = 0;
        uint8_t state = 0;
        /* A flight whose lookup does not return DEV_OK is skipped without a message, and the loop
           goes on with the next index. */
        if (PGT_GetTrainId(port, (uint16_t)i, &train, &state, &third) == DEV_OK)
            printf("  flight %u, state %u\n", (unsigned)train, (unsigned)state);
    }
    IFD_ClosePort(port);
    return 0;
}
