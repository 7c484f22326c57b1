SECTION "code_0150", ROM0[$0150]
 di
 ld   sp,$FFFE
 xor  a
 ldh  [rLCDC],a    ; lcd off
 ld   hl,$C000
 ld   bc,$2000
L015D:
 ld   [hli],a
 dec  bc
 ld   a,b
 or   c
 jr   nz,L015D
 call L0180
L0166:
 ldh  a,[rLY]    ; ly
 cp   $90
 jr   nz,L0166
 ld   a,$91
 ldh  [rLCDC],a    ; lcd on
 ld   a,[$C100]
 inc  a
 ld   [$C100],a
 call L4000
 jr   L0166
 nop
 nop
 nop
 nop
L0180:
 ld   hl,$9800
 ld   b,$20
L0185:
 ld   [hl],$00
 inc  hl
 dec  b
 jp   nz,L0185
 ret
DEF L4000 EQU $4000
DEF rLCDC EQU $FF40
DEF rLY EQU $FF44
