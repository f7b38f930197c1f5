/* Reads the ring on the ring reader (older reader, over portlink): the chip's UID and
 * the ring identity stored in pages 4 and 5.
 *
 *   read_ring PORT
 *
 * Build:
 *   cc -std=c99 read_ring.c $(pkg-config --cflags --libs ringreader5)
 */
#include <stdio.h>

#include <portlink.h>
#include <ringreader.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: read_ring PORT\n");
        return 2;
    }
    const uint32_t port = IFD_OpenPort(argv[1], NULL);
    if (!port) {
        fprintf(stderr, "read_ring: cannot open %s\n", argv[1]);
        return 1;
    }
    int result = 1;
    uint8_t uid[4];
    uint8_t pages[RR_EM4100_LEN];
    uint8_t identity[RR_IDENTITY_LEN];
    if (HTS_Active(port, uid) != DEV_OK) {
        printf("no ring on the reader (error %ld)\n", (long)IFD_GetErrCode(port));
    } else if (HTS_ReadPage(port, 4, pages) != DEV_OK || HTS_ReadPage(port, 5, pages + 4) != DEV_OK) {
        fprintf(stderr, "read_ring: reading pages 4-5 failed, error %ld\n", (long)IFD_GetErrCode(port));
    } else {
        printf("UID %02X%02X%02X%02X\n", uid[0], uid[1], uid[2], uid[3]);
        if (RR_DecodeEm4100(pages, identity))
            printf("ring identity %02X%02X%02X%02X, random code %02X\n", identity[0], identity[1], identity[2],
                   identity[3], identity[4]);
        else
            printf("pages 4-5 hold no ring identity\n");
        result = 0;
    }
    HTS_Deactive(port);
    IFD_ClosePort(port);
    return result;
}
