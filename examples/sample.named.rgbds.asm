SECTION "code_0150", ROM0[$0150]
Start:
 di
 ld   sp,$FFFE
 xor  a
 ldh  [rLCDC],a    ; lcd off
 ld   hl,$C000
 ld   bc,$2000
.clear:
 ld   [hli],a
 dec  bc
 ld   a,b
 or   c
 jr   nz,.clear
 call ClearMap
MainLoop:
 ldh  a,[rLY]    ; ly
 cp   $90
 jr   nz,MainLoop
 ld   a,$91
 ldh  [rLCDC],a    ; lcd on
 ld   a,[wFrameCounter]
 inc  a
 ld   [wFrameCounter],a
 call UpdateGame
 jr   MainLoop
 nop
 nop
 nop
 nop
ClearMap:
 ld   hl,$9800
 ld   b,$20
.loop:
 ld   [hl],$00
 inc  hl
 dec  b
 jp   nz,.loop
 ret
SECTION "wram0_C100", WRAM0[$C100]
wFrameCounter:
 ds   $0F00
DEF UpdateGame EQU $4000
DEF rLCDC EQU $FF40
DEF rLY EQU $FF44
