xread
'Moths'
4 4
Homo_sapiens 01?*
beta 1.10
gamma 0-11
delta 1100
;
cc /2 0 /3 3;
cc - 1.2;
cc ] 3;
proc /;
note
#
tt ] 1;
tt { birds 0 2.3;

#
$
;
cn {0 Wing absent present;
{3 Leg short;
