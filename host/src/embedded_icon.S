/* The application icon, for the windows and the tray. */
	.section .rodata
	.balign 16
	.global quenby_icon_png
quenby_icon_png:
	.incbin QUENBY_ICON_PATH
	.global quenby_icon_png_end
quenby_icon_png_end:
	.byte 0
	.section .note.GNU-stack,"",@progbits
